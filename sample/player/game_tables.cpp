#include "game_tables.h"

#include <string>

#include "base/files.h"
#include "base/json.h"
#include "config/config_manager.h"

namespace Pexa::Player {

namespace {

using QuolvanCore::Config;
using QuolvanCore::ConfigManager;

// One row of the shop: what the game sells, and the SDK's goods that pays for it.
struct ShopItemConfig : Config {
  static void Describe(ClassBuilder<ShopItemConfig>& type) {
    type.Name("Sample.ShopItemConfig").Module("sample").Base<Config>();
    type.Field("name", &ShopItemConfig::name, Readonly());
    type.Field("goodsId", &ShopItemConfig::goodsId, Readonly());
    type.Field("gems", &ShopItemConfig::gems, Readonly());
  }

  std::string name;
  std::string goodsId;  // the id of the SDK's goods list
  int32_t gems = 0;     // what the buyer receives
};

struct PlayerFunctions {};

int32_t ImportTables(const std::string& folder) {
  const fs::path file = fs::path(folder) / "ShopItemConfig.txt";
  if (!FileExists(file)) return 0;
  ConfigManager::Instance()->ImportStrInfo<ShopItemConfig>(ReadFile(file));
  return 1;
}

Json ShopItem(int64_t id) {
  const auto row = ConfigManager::Instance()->GetConfigFromDic<ShopItemConfig>(id);
  if (!row) return nullptr;
  return {{"id", row->id}, {"name", row->name}, {"goodsId", row->goodsId}, {"gems", row->gems}};
}

}  // namespace

void BindPlayer(lua_State* L, bool headless) {
  App::Lua::Class<PlayerFunctions>(L, "Player")
      .StaticProperty("headless", [headless] { return headless; })
      .Static("ImportTables", ImportTables)
      .Static("ShopItem", ShopItem)
      .Static("DecodeJson", [](std::string_view text) { return ParseJson(text); });
}

}  // namespace Pexa::Player
