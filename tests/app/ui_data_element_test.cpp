/*
 * Checks how the objects that a view lists become fields of a Lua table. The tests build the scene
 * and its lists in C++ or from JSON templates, then run a script that binds a view to a table and
 * returns one text to compare. A listed sub-view is bound into a table of its own under the
 * entry's name, so binding is recursive, and cycles and failures below the top are tested too.
 * After some errors another script runs, to show that the Lua state is still usable.
 */
#include "app/ui_data_element.h"

#include "engine/view_template.h"
#include "engine/widgets.h"
#include "lua_fixture.h"

namespace Pexa::Testing {
namespace {

using App::DataElement;
using App::UIDataElement;
using Engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class UIDataElementTest : public LuaTest {
 protected:
  // Declared before element, which is added to it; members are initialised in this order.
  SceneObject& view = SceneObject::Create("Shop");
  UIDataElement& element = view.Add<UIDataElement>();
};

TEST_F(UIDataElementTest, ListedObjectsAndSubViewsBecomeFieldsAndSubTables) {
  auto& title = SceneObject::Create("Title", &view).Add<Engine::Text>();
  title.text = "商店";
  SceneObject& item = SceneObject::Create("Item", &view);
  auto& item_element = item.Add<UIDataElement>();
  SceneObject::Create("Price", &item).Add<Engine::Text>().text = "12";
  item_element.AddObject(item.Find("Price"));
  element.AddObject(&title);        // named after its object
  element.AddObject("Buy", &item);  // the object itself, by its own name in the table
  element.Add(DataElement(item_element, "Item"));

  // Item already holds a table, which is filled and not replaced, so Kept survives. The parts are
  // the title 商店, the name Item, the price 12, Kept as 1, and the argument count 1 from select.
  EXPECT_EQ(Run(R"(
    local t = {Item = {Kept = 1}}
    UIDataElement.TryBindToLuaTable(Engine.Find("Shop"), t)
    return t.Title.text .. t.Buy.name .. t.Item.Price.text .. t.Item.Kept .. select("#", t)
  )"),
            "商店Item1211");
  // Here the target has no Item table, so binding has to create one.
  EXPECT_EQ(Run("local t = {} Engine.Find('Shop'):GetComponent('UIDataElement'):Bind(t) "
                "return tostring(t.Item.Price ~= nil)"),
            "true");
}

TEST_F(UIDataElementTest, DestroyedEntriesAreSkippedAndLaterNamesWin) {
  auto& first = SceneObject::Create("First", &view).Add<Engine::Text>();
  first.text = "first";
  auto& second = SceneObject::Create("Second", &view).Add<Engine::Text>();
  second.text = "second";
  SceneObject& gone = SceneObject::Create("Gone", &view);
  element.AddObject("Label", &first);
  // The second entry under Label is bound after the first and overwrites its field.
  element.Add(DataElement(second, "Label"));
  element.AddObject(&gone);
  // Destroyed while still listed. The entry is skipped and not written as nil, so the field keeps
  // its earlier value.
  gone.Destroy();

  EXPECT_EQ(Run("local t = {Gone = 'kept'} UIDataElement.TryBindToLuaTable(Engine.Find('Shop'), t) "
                "return t.Label.text .. t.Gone"),
            "secondkept");
}

TEST_F(UIDataElementTest, TryBindDoesNothingWithoutAnElementOrTarget) {
  SceneObject& plain = SceneObject::Create("Plain");
  plain.Add<Engine::Text>();
  // next(t) is nil only for an empty table, so it shows that nothing was written.
  EXPECT_EQ(Run(R"(
    local t = {}
    UIDataElement.TryBindToLuaTable(Engine.Find("Plain"):GetComponent("Text"), t)
    UIDataElement.TryBindToLuaTable(nil, t)
    return tostring(next(t))
  )"),
            "nil");
  // The script keeps a handle in a global, so that it still holds the object after C++ destroys
  // it.
  Run("plain = Engine.Find('Plain')");
  plain.Destroy();
  EXPECT_EQ(Run("local t = {} UIDataElement.TryBindToLuaTable(plain, t) return tostring(next(t))"),
            "nil");
}

TEST_F(UIDataElementTest, SubViewsThatListEachOtherRaiseAnError) {
  SceneObject& inner = SceneObject::Create("Inner", &view);
  auto& inner_element = inner.Add<UIDataElement>();
  element.Add(DataElement(inner_element, "Inner"));
  // Closes the circle: each view now lists the other, and following them without a check would
  // never end. The message gives the path from the start to the view that repeats.
  inner_element.Add(DataElement(element, "Outer"));
  EXPECT_THAT(ErrorOf("UIDataElement.TryBindToLuaTable(Engine.Find('Shop'), {})"),
              HasSubstr("sub-views list each other: /Shop -> /Shop/Inner -> /Shop"));
  // The stack is as it was, and the state goes on.
  EXPECT_EQ(Run("return 1 + 1"), "2");
}

// A strict table refuses the write, at the top or in a sub-view's table.
TEST_F(UIDataElementTest, AFailingTableWriteReachesTheScriptWithItsMessage) {
  element.AddObject(&SceneObject::Create("Title", &view));
  SceneObject& item = SceneObject::Create("Item", &view);
  auto& item_element = item.Add<UIDataElement>();
  item_element.AddObject(&SceneObject::Create("Price", &item));
  element.Add(DataElement(item_element, "Item"));
  // Lua calls __newindex only for absent keys. Level 2 blames the caller of the handler, which is
  // native code here, so Lua puts no script position before the message.
  Run(R"(
    strict = function(fields)
      return setmetatable(fields, {__newindex = function(_, key)
        error("no new field " .. key, 2)
      end})
    end
  )");
  // The first table refuses Title at the top. In the second, Title is already there and Item is
  // strict, so the failure comes from the sub-view's Price.
  const std::pair<const char*, const char*> cases[] = {
      {"strict({})", "no new field Title"},
      {"{Title = 1, Item = strict({})}", "no new field Price"},
  };
  for (const auto& [table, message] : cases) {
    // The table text replaces the braces in the script. pcall returns false and the message, which
    // carries the name of the bound function in front.
    EXPECT_EQ(Run(fmt::format(R"(
      local ok, message = pcall(UIDataElement.TryBindToLuaTable, Engine.Find("Shop"), {})
      return tostring(ok) .. ": " .. tostring(message)
    )",
                              table)),
              fmt::format("false: UIDataElement.TryBindToLuaTable: {}", message));
  }
  EXPECT_EQ(Run("return 1 + 1"), "2");
}

TEST_F(UIDataElementTest, AnElementWithoutAListOrATableIsAnError) {
  SceneObject& bare = SceneObject::Create("Bare");
  // Nothing was ever added, so the list itself is missing, which is an error and not an empty
  // binding.
  bare.Add<UIDataElement>();
  EXPECT_THAT(ErrorOf("UIDataElement.TryBindToLuaTable(Engine.Find('Bare'), {})"),
              HasSubstr("/Bare has no list of elements to bind"));
  // The nil is refused while the arguments are matched to a form of Bind, so the message lists
  // their types.
  EXPECT_THAT(ErrorOf("Engine.Find('Shop'):GetComponent('UIDataElement'):Bind(nil)"),
              HasSubstr("UIDataElement:Bind: no form takes (UIDataElement, nil)"));
}

TEST_F(UIDataElementTest, EditingTheListRefusesMissingAndRepeatedObjects) {
  SceneObject& a = SceneObject::Create("A", &view);
  SceneObject& b = SceneObject::Create("B", &view);
  element.AddObject("First", &a);
  // An object can be listed once only; a different name does not help. The refusal is logged and
  // the first entry stays.
  element.AddObject("Other", &a);
  element.AddObject(nullptr);
  element.AddObject(&b);
  EXPECT_THAT(host.Lines(),
              ElementsAre(HasSubstr("[UIDataElement.AddObject]__添加异常__对象已存在"),
                          HasSubstr("[UIDataElement.AddObject]__添加异常__对象为空")));
  EXPECT_EQ(element.GetObject("First"), &a);
  EXPECT_EQ(element.GetObject("B"), &b);
  EXPECT_EQ(element.GetObject(""), nullptr);
  EXPECT_TRUE(element.CompriseObject(&b));
  // Indexes outside the list are ignored. Index 0 then removes A, which leaves B as the single
  // entry.
  element.RemoveAt(5);
  element.RemoveAt(-1);
  element.RemoveAt(0);
  EXPECT_FALSE(element.CompriseObject(&a));
  EXPECT_EQ(element.dataelements->size(), 1);
  // An element that never had a list answers false as well.
  EXPECT_FALSE(UIDataElement().CompriseObject(&a));
}

TEST_F(UIDataElementTest, ATemplateListsItsElementsByPath) {
  // The template names the component by this text, so it is registered before the view is made.
  Engine::RegisterComponent<UIDataElement>("UIDataElement");
  // An entry without a component lists the object itself, one without a name takes the object's
  // name, and an empty path means the view. Slot lists a UIDataElement, so it becomes a sub-table.
  PutResource("Views/Bag.json", R"({
    "components": {"UIDataElement": {"elements": [
      {"name": "Close", "path": "Top/Close", "component": "Button"},
      {"path": "Top"},
      {"name": "Self", "path": ""},
      {"name": "Slot", "path": "Slot", "component": "UIDataElement"}]}},
    "children": {
      "Top": {"children": {"Close": {"components": {"Button": {}}}}},
      "Slot": {"components": {"UIDataElement": {"elements": [{"name": "Count", "path": "Count",
               "component": "Text"}]}},
               "children": {"Count": {"components": {"Text": {"text": "3"}}}}}}
  })");
  Engine::Instantiate("Views/Bag");
  // The parts are true for the button, /Bag/Top, 3 for the count inside Slot, and /Bag for the
  // view itself.
  EXPECT_EQ(Run(R"(
    local t = {}
    UIDataElement.TryBindToLuaTable(Engine.Find("Bag"), t)
    return tostring(t.Close.interactable) .. t.Top.path .. t.Slot.Count.text .. t.Self.path
  )"),
            "true/Bag/Top3/Bag");
}

// A game's own view, as its script makes and drives it.
TEST_F(UIDataElementTest, AScriptBuildsAViewListensToItsButtonAndSizesItsBar) {
  Engine::RegisterComponent<UIDataElement>("UIDataElement");
  PutResource("Views/Loading.json", R"({
    "components": {"UIDataElement": {"elements": [
      {"name": "Go", "path": "Go", "component": "Button"}, {"name": "Bar", "path": "Bar"}]}},
    "children": {"Go": {"components": {"Button": {}}}, "Bar": {"components": {"Image": {}}}}
  })");
  // Click runs the listener before it returns, so the count is already 1 at the end of the script.
  EXPECT_EQ(Run(R"(
    local t = {clicks = 0}
    UIDataElement.TryBindToLuaTable(Engine.Instantiate("Views/Loading"), t)
    t.Go:OnClick(function() t.clicks = t.clicks + 1 end)
    t.Go:Click()
    t.Bar:SetAnchors(0, 0, 0.25, 1)
    loading = t
    return t.clicks
  )"),
            "1");
  const Engine::SceneObject* bar = Engine::FindObject("Loading/Bar");
  ASSERT_NE(bar, nullptr);
  // SetAnchors takes the minimum corner first and then the maximum, so the third number, 0.25, is
  // the right edge: a bar a quarter full. 0.25 is exact in binary, so plain equality holds.
  EXPECT_EQ(bar->layout.anchor_max.x, 0.25F);
  EXPECT_EQ(bar->layout.anchor_min.y, 0.0F);
  EXPECT_THAT(ErrorOf("Engine.Instantiate('Views/Missing')"), HasSubstr("Views/Missing"));
  // The host of the tests draws nothing, so it has no picture to give.
  EXPECT_THAT(ErrorOf("Engine.Screenshot('shot.png')"), HasSubstr("Engine.Screenshot"));
}

}  // namespace
}  // namespace Pexa::Testing
