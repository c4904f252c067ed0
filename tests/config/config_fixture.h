// Row classes with every column kind, a store whose messages are recorded, and a way to write
// table texts, for the config tests.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "config/config_manager.h"
#include "core/log.h"
#include "support/engine_test.h"

namespace Pexa::QuolvanCore::Testing {

enum class Element { Fire = 1, Ice = 2, Wind = 5 };
BOOST_DESCRIBE_ENUM(Element, Fire, Ice, Wind)

struct RewardConfig : Config {
  static void Describe(ClassBuilder<RewardConfig>& type) {
    type.Name("Game.RewardConfig").Module("game").Base<Config>();
    type.Field("count", &RewardConfig::count, Readonly());
    type.Field("icon", &RewardConfig::icon, Readonly(), ConfigAssetAttribute());
  }

  int32_t count = 0;
  std::string icon;
};

// Every column kind, a computed field and the list of referenced rows.
struct ItemConfig : Config, IConfigRef {
  static void Describe(ClassBuilder<ItemConfig>& type) {
    type.Name("Game.ItemConfig").Module("game").Base<Config>();
    type.Field("small", &ItemConfig::small, Readonly());
    type.Field("letter", &ItemConfig::letter, Readonly());
    type.Field("shorts", &ItemConfig::shorts, Readonly());
    type.Field("price", &ItemConfig::price, Readonly(), ConfigCommentAttribute("价格"));
    type.Field("big", &ItemConfig::big, Readonly());
    type.Field("tiny", &ItemConfig::tiny, Readonly());
    type.Field("ushorts", &ItemConfig::ushorts, Readonly());
    type.Field("uints", &ItemConfig::uints, Readonly());
    type.Field("ulongs", &ItemConfig::ulongs, Readonly());
    type.Field("weight", &ItemConfig::weight, Readonly());
    type.Field("power", &ItemConfig::power, Readonly());
    type.Field("title", &ItemConfig::title, Readonly());
    type.Field("rare", &ItemConfig::rare, Readonly());
    type.Field("element", &ItemConfig::element, Readonly());
    type.Field("reward", &ItemConfig::reward, Readonly());
    type.Field("ints", &ItemConfig::ints, Readonly());
    type.Field("grid", &ItemConfig::grid, Readonly());
    type.Field("cube", &ItemConfig::cube, Readonly());
    type.Field("counts", &ItemConfig::counts, Readonly());
    type.Field("icons", &ItemConfig::icons, Readonly(), ConfigAssetAttribute());
    type.Field("rewards", &ItemConfig::rewards, Readonly());
    type.Field("total", &ItemConfig::total);
  }
  std::vector<ConfigPtr>* ConfigRef() override { return &refs; }
  void init() override {
    total = price;
    for (const int32_t value : ints) total += value;
  }

  uint8_t small = 0;
  char16_t letter = u'?';
  int16_t shorts = 0;
  int32_t price = 0;
  int64_t big = 0;
  int8_t tiny = 0;
  uint16_t ushorts = 0;
  uint32_t uints = 0;
  uint64_t ulongs = 0;
  float weight = 0;
  double power = 0;
  std::string title = "untitled";
  bool rare = false;
  Element element = Element::Ice;
  std::shared_ptr<const RewardConfig> reward;
  std::vector<int32_t> ints;
  std::vector<std::vector<int32_t>> grid;
  std::vector<std::vector<std::vector<int32_t>>> cube;
  List<int32_t> counts;
  std::vector<std::string> icons;
  std::vector<std::shared_ptr<const RewardConfig>> rewards;
  int32_t total = 0;  // not a column: init computes it
  std::vector<ConfigPtr> refs;
};

// A table whose rows pick their class by the column `kind`.
struct UnitConfig : Config {
  static void Describe(ClassBuilder<UnitConfig>& type) {
    type.Name("Game.UnitConfig").Module("game").Base<Config>();
    type.Mark(SubClassAttribute("kind", "Game.{0}", true));
    type.Field("kind", &UnitConfig::kind, Readonly());
    type.Field("hp", &UnitConfig::hp, Readonly());
  }
  std::string kind;
  int32_t hp = 0;
};

struct HeroConfig : UnitConfig {
  static void Describe(ClassBuilder<HeroConfig>& type) {
    type.Name("Game.HeroConfig").Module("game").Base<UnitConfig>();
    type.Field("skill", &HeroConfig::skill, Readonly());
  }
  std::string skill;
};

// A table that a second text adds rows of a derived class to.
struct SkillConfig : Config {
  static void Describe(ClassBuilder<SkillConfig>& type) {
    type.Name("Game.SkillConfig").Module("game").Base<Config>();
    type.Field("damage", &SkillConfig::damage, Readonly());
  }
  int32_t damage = 0;
};

struct FireSkillConfig : SkillConfig {
  static void Describe(ClassBuilder<FireSkillConfig>& type) {
    type.Name("Game.FireSkillConfig").Module("game").Base<SkillConfig>();
    type.Field("burn", &FireSkillConfig::burn, Readonly());
  }
  double burn = 0;
};

// A row of another table that is no unit.
struct StrangerConfig : Config {
  static void Describe(ClassBuilder<StrangerConfig>& type) {
    type.Name("Game.StrangerConfig").Module("game").Base<Config>();
  }
};

// Rows that reference rows of their own table.
struct LinkConfig : Config {
  static void Describe(ClassBuilder<LinkConfig>& type) {
    type.Name("Game.LinkConfig").Module("game").Base<Config>();
    type.Field("next", &LinkConfig::next, Readonly());
  }
  std::shared_ptr<const LinkConfig> next;
};

// The store's messages, without the call sites that the logger adds.
class Recorder : public LoggerUtility {
 public:
  void Debug(std::string_view message) override { Keep(message); }
  void Info(std::string_view message) override { Keep(message); }
  void Warning(std::string_view message) override { Keep(message); }
  void Error(std::string_view message) override { Keep(message); }

  std::vector<std::string> Take() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(lines_, {});
  }

 private:
  void Keep(std::string_view message) {
    const std::scoped_lock lock(mutex_);
    message = message.substr(0, message.find('\n'));
    if (message.starts_with("Error:")) message.remove_prefix(6);
    lines_.emplace_back(message);
  }

  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A table text: each row's cells joined by tabs, each line ended by "\r\n".
inline std::string TableText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const std::vector<std::string>& row : rows) {
    for (size_t cell = 0; cell < row.size(); ++cell) text += (cell ? "\t" : "") + row[cell];
    text += "\r\n";
  }
  return text;
}

// Rows 7 and 8 of RewardConfig.
inline const std::string kRewards = TableText({{"long", "int", "string"},
                                               {"编号", "数量", "图标"},
                                               {"id", "count", "icon"},
                                               {"7", "3", "r7.png"},
                                               {"8", "4", "r8.png"}});

// The store, its logger and its level are the process's; the engine's end restores them.
class ConfigTest : public Pexa::Testing::EngineTest {
 protected:
  ConfigTest() {
    Log::Level = Log::LogLevel::All;
    Log::Init(recorder_);
    store_ = ConfigManager::Instance();
    RegisterTypes<ItemConfig, RewardConfig, UnitConfig, HeroConfig, SkillConfig, FireSkillConfig,
                  StrangerConfig, LinkConfig, ConfigLevelVar>();
  }

  // The messages since the last call.
  std::vector<std::string> Messages() { return recorder_->Take(); }

  std::shared_ptr<ConfigManager> store_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

}  // namespace Pexa::QuolvanCore::Testing
