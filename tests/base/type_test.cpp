#include <optional>

#include <gmock/gmock.h>

#include "base/convert.h"
#include "base/describe.h"

namespace Pexa {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

enum class Rarity { Epic = 5, Common = 1 };
BOOST_DESCRIBE_ENUM(Rarity, Epic, Common)

struct Note {
  std::string text;
};

struct Item : Described {
  static void Describe(ClassBuilder<Item>& type) {
    type.Name("Game.Item").Module("game").Mark(Note{"base"});
    type.Field("id", &Item::id, Readonly());
  }
  virtual void Use() = 0;

  int64_t id = 0;
};

struct Price : Described {
  static void Describe(ClassBuilder<Price>& type) { type.Field("gold", &Price::gold); }

  uint8_t gold = 0;
};

struct Sword : Item {
  Sword() = default;
  explicit Sword(int64_t sword_id) { id = sword_id; }
  void Use() override {}
  static std::string Title(const std::string& name) { return "Sword of " + name; }

  static void Describe(ClassBuilder<Sword>& type) {
    type.Name("Game.Sword").Module("game").Base<Item>().Constructor<int64_t>();
    type.Field("rarity", &Sword::rarity, Note{"how rare"});
    type.Field("levels", &Sword::levels);
    type.Field("flags", &Sword::flags);
    type.Field("upgrade", &Sword::upgrade);
    type.Field("price", &Sword::price);
    type.Field("motto", &Sword::motto);
    type.StaticMethod("Title", &Title);
  }

  Rarity rarity = Rarity::Common;
  std::vector<std::vector<float>> levels;
  List<bool> flags;
  std::shared_ptr<const Sword> upgrade;
  Price price;
  std::optional<std::string> motto;
};

TEST(Type, DemanglesTypeAndLinkageNamesAndKeepsOtherNames) {
  EXPECT_EQ(Demangled(typeid(std::optional<int>).name()), "std::optional<int>");
  EXPECT_EQ(Demangled("_ZN4Pexa9DemangledEPKc"), "Pexa::Demangled(char const*)");
  EXPECT_EQ(Demangled("main"), "main");
  EXPECT_EQ(Demangled(""), "");
}

TEST(Type, ListsOwnFieldsBeforeInheritedOnesAndDoesNotInheritMarks) {
  const Type& sword = TypeOf<Sword>();
  std::vector<std::string> names;
  for (const Field* field : sword.AllFields()) names.push_back(field->name);
  EXPECT_THAT(names, ElementsAre("rarity", "levels", "flags", "upgrade", "price", "motto", "id"));
  EXPECT_TRUE(sword.FindField("id")->is_readonly);
  EXPECT_EQ(sword.FindField("rarity")->marks.Find<Note>()->text, "how rare");
  EXPECT_EQ(sword.marks.Find<Note>(), nullptr);
  EXPECT_EQ(&sword.FindField("upgrade")->type().element(), &sword);
  EXPECT_EQ(sword.FindField("flags")->type().kind, Type::Kind::List);
  EXPECT_EQ(TypeOf<Rarity>().members.front().name, "Common");
  EXPECT_EQ(TypeOf<Price>().full_name, "Pexa.Price");
}

TEST(Type, FindsCreatesAndCallsByName) {
  RegisterTypes<Sword>();
  EXPECT_EQ(FindClass("game.sword"), nullptr);
  EXPECT_EQ(FindClassIn("other", "Game.Sword"), nullptr);
  const Type* sword = FindClassIn("game", "game.sword", /*ignore_case=*/true);
  ASSERT_NE(sword, nullptr);

  const std::shared_ptr<Described> made = sword->Create(std::vector<std::any>{int64_t{7}});
  EXPECT_TRUE(ClassOf(*made).IsA(TypeOf<Item>()));
  EXPECT_EQ(ValueAs<int64_t>(sword->FindField("id")->get(*made)), 7);
  EXPECT_EQ(
      ValueAs<std::string>(sword->methods[0].call(std::vector<std::any>{std::string("Fire")})),
      "Sword of Fire");

  EXPECT_THROW(TypeOf<Item>().Create(), ArgumentError);
  EXPECT_THROW(sword->FindField("id")->set(*made, 7.0), CastError);
  EXPECT_THROW(sword->FindField("id")->get(Price()), CastError);
}

TEST(Type, FillsEveryKindOfFieldFromJson) {
  Sword sword;
  AssignFromJson(TypeOf<Sword>(), sword, ParseJson(R"({
      "id": "9", "rarity": "Epic", "levels": [[1.5], []], "flags": [true, "False"], "unknown": 1,
      "upgrade": {"rarity": 5, "upgrade": null}, "price": {"gold": 200}, "motto": ""})"));
  EXPECT_EQ(sword.id, 9);
  EXPECT_THAT(sword.levels, ElementsAre(ElementsAre(1.5f), ElementsAre()));
  EXPECT_THAT(sword.flags, ElementsAre(true, false));
  EXPECT_EQ(ValueText(TypeOf<Rarity>(), sword.upgrade->rarity), "Epic");
  EXPECT_EQ(sword.price.gold, 200);
  EXPECT_EQ(sword.motto, "");

  EXPECT_THAT([&] { AssignFromJson(TypeOf<Sword>(), sword, {{"price", {{"gold", 256}}}}); },
              ThrowsMessage<FormatError>(HasSubstr("Price.gold")));
}

}  // namespace
}  // namespace Pexa
