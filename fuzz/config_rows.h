// The row classes that the table fuzzers import into: one with a column of every kind, one table
// whose rows pick their class by a column, and a fresh store whose messages go nowhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "core/log.h"

namespace Pexa::Fuzz {

using namespace QuolvanCore;

enum class Tint { Red = 1, Green = 2, Blue = 7 };
BOOST_DESCRIBE_ENUM(Tint, Red, Green, Blue)

struct PrizeRow : Config {
  static void Describe(ClassBuilder<PrizeRow>& type) {
    type.Name("Fuzz.PrizeRow").Module("fuzz").Base<Config>();
    type.Field("amount", &PrizeRow::amount, Readonly());
  }
  int32_t amount = 0;
};

struct AllKindsRow : Config, IConfigRef {
  static void Describe(ClassBuilder<AllKindsRow>& type) {
    type.Name("Fuzz.AllKindsRow").Module("fuzz").Base<Config>();
    type.Field("byte", &AllKindsRow::byte, Readonly());
    type.Field("letter", &AllKindsRow::letter, Readonly());
    type.Field("short", &AllKindsRow::short_, Readonly());
    type.Field("int", &AllKindsRow::int_, Readonly());
    type.Field("long", &AllKindsRow::long_, Readonly());
    type.Field("signed", &AllKindsRow::signed_, Readonly());
    type.Field("ushort", &AllKindsRow::ushort, Readonly());
    type.Field("uint", &AllKindsRow::uint, Readonly());
    type.Field("ulong", &AllKindsRow::ulong, Readonly());
    type.Field("float", &AllKindsRow::float_, Readonly());
    type.Field("double", &AllKindsRow::double_, Readonly());
    type.Field("text", &AllKindsRow::text, Readonly());
    type.Field("flag", &AllKindsRow::flag, Readonly());
    type.Field("tint", &AllKindsRow::tint, Readonly());
    type.Field("prize", &AllKindsRow::prize, Readonly());
    type.Field("ints", &AllKindsRow::ints, Readonly());
    type.Field("grid", &AllKindsRow::grid, Readonly());
    type.Field("list", &AllKindsRow::list, Readonly());
    type.Field("assets", &AllKindsRow::assets, Readonly(), ConfigAssetAttribute());
    type.Field("prizes", &AllKindsRow::prizes, Readonly());
  }
  std::vector<ConfigPtr>* ConfigRef() override { return &refs; }

  uint8_t byte = 0;
  char16_t letter = u' ';
  int16_t short_ = 0;
  int32_t int_ = 0;
  int64_t long_ = 0;
  int8_t signed_ = 0;
  uint16_t ushort = 0;
  uint32_t uint = 0;
  uint64_t ulong = 0;
  float float_ = 0;
  double double_ = 0;
  std::string text;
  bool flag = false;
  Tint tint = Tint::Red;
  std::shared_ptr<const PrizeRow> prize;
  std::vector<int32_t> ints;
  std::vector<std::vector<int64_t>> grid;
  List<std::string> list;
  std::vector<std::string> assets;
  std::vector<std::shared_ptr<const PrizeRow>> prizes;
  std::vector<ConfigPtr> refs;
};

// Rows of class "Fuzz.<kind>".
struct ShapeRow : Config {
  static void Describe(ClassBuilder<ShapeRow>& type) {
    type.Name("Fuzz.ShapeRow").Module("fuzz").Base<Config>();
    type.Mark(SubClassAttribute("kind", "Fuzz.{0}", true));
    type.Field("kind", &ShapeRow::kind, Readonly());
    type.Field("sides", &ShapeRow::sides, Readonly());
  }
  std::string kind;
  int32_t sides = 0;
};

struct CircleRow : ShapeRow {
  static void Describe(ClassBuilder<CircleRow>& type) {
    type.Name("Fuzz.CircleRow").Module("fuzz").Base<ShapeRow>();
    type.Field("radius", &CircleRow::radius, Readonly());
  }
  double radius = 0;
};

class Silent : public LoggerUtility {
 public:
  void Debug(std::string_view /*message*/) override {}
  void Info(std::string_view /*message*/) override {}
  void Warning(std::string_view /*message*/) override {}
  void Error(std::string_view /*message*/) override {}
};

// An empty store. Its messages are joined from their parts and dropped. Each walks the stack for
// its call sites, which slows a run down thirtyfold, so they pass only while `logged` is set.
inline std::shared_ptr<ConfigManager> FreshStore(bool logged) {
  static const bool once = [] {
    Log::Init(std::make_shared<Silent>());
    RegisterTypes<Tint, PrizeRow, AllKindsRow, ShapeRow, CircleRow>();
    return true;
  }();
  static_cast<void>(once);
  Log::Level = logged ? Log::LogLevel::All : Log::LogLevel::Off;
  ConfigManager::Reset();
  return ConfigManager::Instance();
}

// Builds every row of the tables, which reads each cell or value block.
inline void BuildAll(ConfigManager& store) {
  for (const Type* type : {&TypeOf<PrizeRow>(), &TypeOf<AllKindsRow>(), &TypeOf<ShapeRow>()}) {
    if (store.IsExistDic(*type)) store.GetConfigDic(*type);
  }
}

}  // namespace Pexa::Fuzz
