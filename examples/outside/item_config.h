// The row class of the game's item table: a plain struct and one line per column. The outside
// game reads it, and the config tests use the same class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "config/config.h"
#include "config/config_manager.h"

namespace Game {
using namespace Pexa;
using namespace Pexa::QuolvanCore;

enum class Quality { Common = 1, Rare = 2, Epic = 3 };
BOOST_DESCRIBE_ENUM(Quality, Common, Rare, Epic)

struct ItemConfig : Config {
  static void Describe(ClassBuilder<ItemConfig>& type) {
    type.Name("Game.ItemConfig").Module("game").Base<Config>();
    type.Field("price", &ItemConfig::price, Readonly(), ConfigCommentAttribute("价格"));
    type.Field("quality", &ItemConfig::quality, Readonly());
    type.Field("rewards", &ItemConfig::rewards, Readonly());
    type.Field("icons", &ItemConfig::icons, Readonly(), ConfigAssetAttribute());
    type.Field("power", &ItemConfig::power, Readonly());
    type.Field("curve", &ItemConfig::curve, Readonly());
  }

  int32_t price = 0;
  Quality quality = Quality::Common;
  std::vector<std::vector<int32_t>> rewards;
  std::vector<std::string> icons;
  double power = 0;
  std::shared_ptr<const ConfigLevelVar> curve;  // a row of another table
};
}  // namespace Game
