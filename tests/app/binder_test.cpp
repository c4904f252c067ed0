#include <thread>

#include "app/lua/lua_env.h"
#include "app/sdk_bridge.h"
#include "core/event.h"
#include "core/time_kit.h"
#include "engine/widgets.h"
#include "lua_fixture.h"
#include "net/connect_manager.h"

namespace Pexa::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class BinderTest : public LuaTest {
 protected:
  std::optional<App::Lua::LuaTableEnv> env;
  std::optional<App::Lua::LuaTableEnvConst> names;
};

TEST_F(BinderTest, AByteBufferCarriesNumbersTextAndBytesAsStrings) {
  EXPECT_EQ(Run(R"(
    local b = ByteBuffer()
    b:WriteInt(-5)
    b:WriteLong(math.maxinteger)
    b:WriteDouble(0.25)
    b:WriteString("héllo")
    b:WriteString(nil)
    b:WriteData("\0\1\255")
    b:WriteBytes(ByteBuffer("xyz"), 1, 2)
    local parts = {b:ReadInt(), tostring(b:ReadLong() == math.maxinteger), b:ReadDouble(),
                   b:ReadString(), tostring(b:ReadString()), #b:ReadData(), b:ReadUTFBytes(2),
                   b.Length}
    return table.concat(parts, ",")
  )"),
            "-5,true,0.25,héllo,nil,3,yz,0");
  EXPECT_EQ(Run(R"(
    local b = ByteBuffer(4)
    b:WriteByte(65) b:WriteByte(66)
    b.Position = 1
    b.bytesAvailable = 9
    local copy = b:Clone()
    return b.Top .. b.Position .. b.Capacity .. copy.Capacity .. copy.bytesAvailable ..
           b:ToArray() .. tostring(copy:Equals(b)) .. ByteBuffer.capacity .. b:ToString()
  )"),
            "21429Btrue32QuolvanCore.ByteBuffer[2,1,4]");
}

TEST_F(BinderTest, BadCallsRaiseErrorsThatNameTheCall) {
  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"ByteBuffer():ReadInt()", "ByteBuffer:ReadInt: QuolvanCore.ByteBuffer[0,0,32]"},
      {"ByteBuffer():WriteInt('x')", "ByteBuffer:WriteInt: no form takes (ByteBuffer, string)"},
      {"ByteBuffer():WriteInt(2^40)", "ByteBuffer:WriteInt: no form takes (ByteBuffer, number)"},
      {"ByteBuffer():WriteInt(1.5)", "ByteBuffer:WriteInt: no form takes (ByteBuffer, number)"},
      {"ByteBuffer():WriteInt(1, 2)", "ByteBuffer:WriteInt: no form takes"},
      {"ByteBuffer.ReadInt()", "ByteBuffer:ReadInt: no form takes ()"},
      {"ByteBuffer.ReadInt(Int2(1, 2))", "ByteBuffer:ReadInt: no form takes (Int2)"},
      {"ByteBuffer(-1)", "ByteBuffer: "},
      {"local x = ByteBuffer().Nope", "ByteBuffer has no member 'Nope'"},
      {"ByteBuffer().Length = 3", "ByteBuffer has no settable member 'Length'"},
      {"ErlConnect.Nope = 1", "ErlConnect has no settable static member 'Nope'"},
      {"TimeKit()", "TimeKit cannot be constructed"},
      {"setmetatable(ByteBuffer(), {})", "bad argument #1 to 'setmetatable'"},
      {"getmetatable(ByteBuffer()).methods.x = 1",
       "attempt to index a nil value (field 'methods')"},
      {"TimeKit.GetFirstDayOfMonth(2024, 13)", "TimeKit.GetFirstDayOfMonth: "},
      {"Int2(1, 2):Equals('text')", "Int2:Equals: "},
  };
  for (const Case& test : cases) {
    EXPECT_THAT(ErrorOf(test.code), HasSubstr(test.message)) << test.code;
  }
  // The error is Lua's, so the script catches it and goes on.
  EXPECT_EQ(Run("local ok, e = pcall(ByteBuffer().ReadInt, ByteBuffer()) return tostring(ok)"),
            "false");
}

// A table whose reads and writes of missing fields raise, as a "strict" table does, and one whose
// __tostring raises.
constexpr std::string_view kHostileTables = R"(
  strict = setmetatable({}, {
    __index = function(_, key) error("strict: no field " .. tostring(key), 2) end,
    __newindex = function(_, key) error("strict: no new field " .. tostring(key), 2) end,
    __len = function() error("strict: no length", 2) end})
  loud = setmetatable({}, {__tostring = function() error("loud: no text") end})
)";

TEST_F(BinderTest, TablesWhoseMetamethodsRaiseGiveErrorsToTheirCallerNotAnAbort) {
  lua_State* L = lua->Get();
  std::vector<std::string> uncaught;
  lua->OnUncaughtError([&](const std::string& message) { uncaught.push_back(message); });
  Run(kHostileTables);
  {
    const App::Lua::StackGuard guard(L);
    lua_getglobal(L, "strict");
    env.emplace(App::Lua::Table(L, -1));
    names.emplace(App::Lua::Table(L, -1));
  }
  // The method and the field are missing, so __index runs and raises.
  EXPECT_THAT([&] { env->GameStart(); },
              ::testing::ThrowsMessage<Error>(HasSubstr("strict: no field GameStart")));
  EXPECT_THAT([&] { names->Message_ID_Name(); },
              ::testing::ThrowsMessage<Error>(HasSubstr("strict: no field Message_ID_Name")));
  EXPECT_THAT(uncaught,
              ElementsAre(HasSubstr("no field GameStart"), HasSubstr("no field Message_ID_Name")));

  // An error whose value cannot be told as text still arrives, from a method and a callback.
  Run(R"(
    loudly = {GameInit = function() error(loud) end}
    DataAccess.ReceiveSendHandler = function() error(loud) end
  )");
  {
    const App::Lua::StackGuard guard(L);
    lua_getglobal(L, "loudly");
    env.emplace(App::Lua::Table(L, -1));
  }
  EXPECT_THAT([&] { env->GameInit(); },
              ::testing::ThrowsMessage<Error>(HasSubstr("a table whose __tostring fails")));
  EXPECT_THAT([] { DataAccess::ReceiveSendHandler(1, 1, std::nullopt, 1); },
              ::testing::ThrowsMessage<Error>(HasSubstr("a table whose __tostring fails")));
  // A key that cannot be told as text is named by its type.
  EXPECT_THAT(ErrorOf("return ByteBuffer()[loud]"),
              HasSubstr("ByteBuffer has no member '(table)'"));
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(Run("return 1 + 1"), "2");
}

// Every function and field of every bound type, called with hostile arguments, either works or
// raises a Lua error that names it. Methods are called on a live object where one is at hand.
TEST_F(BinderTest, EveryBoundCallMeetsHostileArgumentsWithAnErrorThatNamesIt) {
  const auto creator = Connect::CreatorConnect;
  const auto dispatched = QuolvanCore::QVEvent::CSDispatchEventHandler;
  Engine::SceneObject& live = Engine::SceneObject::Create("Live");
  live.Add<Engine::Text>();
  live.Add<Engine::Dropdown>();
  Engine::SceneObject& gone = Engine::SceneObject::Create("Gone");
  Run(kHostileTables);
  Run("gone = Engine.Find('Gone') live = Engine.Find('Live')");
  gone.Destroy();
  const std::string result = Run(R"(
    local values = {n = 8, nil, strict, loud, gone, 2^63, -math.huge, 0/0, {strict, loud}}
    local objects = {}
    for _, make in ipairs({
        function() return ByteBuffer(8) end, function() return Int2(1, 2) end,
        function() return QVEvent() end, function() return PexaRoleInfo() end,
        function() return PexaPayInfo() end, function() return WebViewManager.Config() end,
        function() return WebViewManager.Config.Builder() end,
        function() return ToolSDK.GetInstance() end,
        function() return TimeKit.GetNowDateTime() end, function() return live end,
        function() return live:GetComponent("Text") end,
        function() return live:GetComponent("Dropdown") end,
        function() return MiniClientFrameDriver.Instance end,
        function() return SdkInterface.Instance end}) do
      local object = make()
      objects[#objects + 1] = object
    end
    local lists = {"methods", "getters", "setters", "statics", "static_getters",
                   "static_setters", "constructor"}
    local faults, calls = {}, 0
    local function try(expected, f, ...)
      calls = calls + 1
      local ok, e = pcall(f, ...)
      if not ok and (type(e) ~= "string" or not e:find(expected, 1, true)) then
        faults[#faults + 1] = expected .. ": " .. tostring(e)
      end
    end
    for key, meta in pairs(debug.getregistry()) do
      if type(key) == "string" and key:sub(1, 5) == "pexa:" then
        local class = key:sub(6)
        for _, list in ipairs(lists) do
          local members = meta[list]
          if type(members) == "function" then members = {[""] = members} end
          for name, f in pairs(members or {}) do
            local expected = name == "" and class or
                             class .. (list == "methods" and ":" or ".") .. name
            for i = 1, values.n do
              local v = values[i]
              try(expected, f, v)
              try(expected, f, v, v)
              try(expected, f, 1, v)
              try(expected, f, v, v, v)
              if list == "methods" or list == "getters" or list == "setters" then
                for _, object in ipairs(objects) do
                  try(expected, f, object, v)
                  try(expected, f, object, v, v)
                  try(expected, f, object, 1, v)
                end
              end
            end
          end
        end
      end
    end
    return #faults == 0 and ("calls " .. calls) or table.concat(faults, "\n")
  )");
  EXPECT_THAT(result, StartsWith("calls ")) << result;
  App::SdkInterface::Instance().Clear();
  Connect::CreatorConnect = creator;
  QuolvanCore::QVEvent::CSDispatchEventHandler = dispatched;
}

TEST_F(BinderTest, IntegerTuplesAndTimeAreValues) {
  EXPECT_EQ(Run(R"(
    local a = Int2(3, -4)
    local b = Int2(3, -4)
    b.v = 5
    return a:ToString() .. a:ToShortString() .. b.v .. tostring(a:Equals(Int2(3, -4))) ..
           tostring(a:Equals(b)) .. tostring(a:Equals(nil)) .. tostring(Int2().isInit) ..
           tostring(Int2.zero.isInit)
  )"),
            "Int2[3,-4]3_-45truefalsefalsefalsetrue");

  Run("TimeKit.LoginServerTime = 1234");
  EXPECT_EQ(QuolvanCore::TimeKit::LoginServerTime.load(), 1234);
  QuolvanCore::TimeKit::LoginServerTime = 0;
  EXPECT_EQ(Run(R"(
    local d = TimeKit.GetLastDayOfMonth(2024, 2)
    return TimeKit.initTime.Year .. "-" .. TimeKit.initTime.Hour .. " " .. d.Month .. "/" .. d.Day ..
           " " .. d:AddMinutes(90).Hour .. " " .. DateTime.FromParts(2026, 12, 29).DayOfWeek
  )"),
            "1970-8 2/29 1 2");
}

TEST_F(BinderTest, LuaFunctionsStandForCallbacksAndComeBackAsThemselves) {
  Run(R"(
    received = {}
    handler = function(cmd, number, bytes, sign)
      received[#received + 1] = cmd .. ":" .. number .. ":" .. tostring(bytes) .. ":" .. sign
    end
    DataAccess.ReceiveSendHandler = handler
  )");
  DataAccess::ReceiveSendHandler(7, -2, Bytes{'h', 'i', 0}, 1);
  DataAccess::ReceiveSendHandler(8, 3, std::nullopt, 2);
  EXPECT_EQ(Run("return table.concat(received, ' ')"), std::string("7:-2:hi\0:1 8:3:nil:2", 20));
  EXPECT_EQ(Run("return tostring(DataAccess.ReceiveSendHandler == handler)"), "true");

  Run("DataAccess.ReceiveSendHandler = function() error('refused') end");
  EXPECT_THAT([] { DataAccess::ReceiveSendHandler(1, 1, std::nullopt, 1); },
              ::testing::ThrowsMessage<Error>(HasSubstr("refused")));

  // A function made in C++ reaches Lua as a function too.
  DataAccess::ReceiveSendHandler = [](int32_t cmd, int32_t, const std::optional<Bytes>&, int32_t) {
    EXPECT_EQ(cmd, 42);
  };
  Run("DataAccess.ReceiveSendHandler(42, 0, nil, 0)");
  EXPECT_THAT(ErrorOf("DataAccess.ReceiveSendHandler('x', 0, nil, 0)"),
              HasSubstr("callback: no form takes (string, number, nil, number)"));
}

TEST_F(BinderTest, ACallbackDoesNothingOnceItsStateIsClosedAndRefusesOtherThreads) {
  Run("DataAccess.ReceiveSendHandler = function() error('must not run') end");
  ReceiveSendCallBack handler = DataAccess::ReceiveSendHandler;
  std::thread([&] { EXPECT_THROW(handler(1, 1, std::nullopt, 1), StateError); }).join();

  Run("Connect.CreatorConnect = function(host, port) return ProxyTcpSocket(host, port) end");
  lua.reset();
  handler(1, 1, std::nullopt, 1);
  EXPECT_EQ(Connect::CreatorConnect("127.0.0.1", 1), nullptr);
}

TEST_F(BinderTest, ScriptsOperateWidgetsFoundByTheEndOfTheirPath) {
  Engine::SceneObject& view = Engine::SceneObject::Create("QV_Login");
  auto& input = Engine::SceneObject::Create("Input", &Engine::SceneObject::Create("Account", &view))
                    .Add<Engine::InputField>();
  auto& toggle = Engine::SceneObject::Create("AutoLogin", &view).Add<Engine::Toggle>();
  int clicks = 0;
  Engine::SceneObject::Create("LoginBt", &view).Add<Engine::Button>().on_click.Add([&] {
    ++clicks;
  });
  Engine::SceneObject::Create("Title", &view).Add<Engine::Text>().text = "登录";

  EXPECT_EQ(Run(R"(
    Engine.Find("Account/Input").text = "13800138000"
    Engine.Find("AutoLogin").isOn = true
    Engine.Find("QV_Login/LoginBt"):Click()
    return Engine.Find("Title").text .. tostring(Engine.Find("Nowhere")) ..
           Engine.Find("Input").path .. Engine.Find("LoginBt"):GetComponent("Button").owner.name
  )"),
            "登录nil/QV_Login/Account/InputLoginBt");
  EXPECT_EQ(input.Text(), "13800138000");
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(ErrorOf("local x = Engine.Find('Title').isOn"),
              HasSubstr("SceneObject.isOn: /QV_Login/Title has no 'isOn'"));

  Run("title = Engine.Find('Title') button = Engine.Find('LoginBt'):GetComponent('Button')");
  view.Destroy();
  EXPECT_THAT(ErrorOf("return title.text"),
              HasSubstr("SceneObject.text: the SceneObject is destroyed"));
  EXPECT_THAT(ErrorOf("button:Click()"), HasSubstr("Button:Click: the Button is destroyed"));
  Step();
  EXPECT_THAT(ErrorOf("return title.name"), HasSubstr("the SceneObject is destroyed"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(BinderTest, ScriptsListenOnAnEventBusAndRemoveWhatTheyAdded) {
  EXPECT_EQ(Run(R"(
    local bus = QVEvent()
    local heard = {}
    local function first(args) heard[#heard + 1] = "first:" .. table.concat(args, ",") end
    local function second(args) heard[#heard + 1] = "second:" .. #args end
    seen = {}
    QVEvent.CSDispatchEventHandler = function(type, args) seen[#seen + 1] = type .. "/" .. #args end
    bus:AddEvent(3, first)
    bus:AddEvent(3, second)
    bus:DispatchEvent(3, {"a", 1, 2.5})
    bus:RemoveEvent(3, first)
    local contained = tostring(bus:ContainedEvent(3, first)) .. tostring(bus:ContainedEvent(3, second))
    bus:DispatchEventAsyn(3, {{}})
    bus:Update()
    bus:DispatchEvent(4)
    return table.concat(heard, " ") .. " " .. contained .. " " .. bus:GetEventCount() .. " " ..
           table.concat(seen, " ")
  )"),
            "second:3 first:a,1,2.5 second:1 falsetrue 1 3/3 3/1 4/0");
}

// A listener keeps its function while a bus holds it, and nothing keeps it after: the heap stays
// as it was after many listeners came and went.
TEST_F(BinderTest, ARemovedListenerIsCollectedAndALiveOneKeepsItsIdentity) {
  EXPECT_EQ(Run(R"(
    local bus = QVEvent()
    local seen = setmetatable({}, {__mode = "k"})
    local heard = 0
    bus:AddEvent(1, function() heard = heard + 1 end)  -- only the bus holds it
    local kept = function() end
    seen[kept] = true
    bus:AddEvent(2, kept)
    collectgarbage() collectgarbage()
    bus:DispatchEvent(1)
    local live = tostring(bus:ContainedEvent(2, kept)) .. heard
    bus:RemoveEvent(2, kept)
    local removed = tostring(bus:ContainedEvent(2, kept))
    kept = nil
    collectgarbage() collectgarbage()
    return live .. " " .. removed .. " " .. tostring(next(seen))
  )"),
            "true1 false nil");
  EXPECT_EQ(Run(R"(
    local bus = QVEvent()
    collectgarbage() collectgarbage()
    local before = collectgarbage("count")
    for i = 1, 100000 do
      local listener = function() return i end
      bus:AddEvent(1, listener)
      bus:RemoveEvent(1, listener)
    end
    collectgarbage() collectgarbage()
    local grown = collectgarbage("count") - before
    return grown < 512 and "small" or string.format("%.0f KiB", grown)
  )"),
            "small");
}

TEST_F(BinderTest, AStateRunsSourceTextAndRefusesBytecode) {
  lua->Run("ran = 'main'", "=main.lua");
  EXPECT_EQ(Run("return ran"), "main");
  EXPECT_THAT([&] { lua->Run("ran = ", "=main.lua"); },
              ::testing::ThrowsMessage<Error>(HasSubstr("main.lua:1:")));
  EXPECT_THAT([&] { lua->Run("error('stopped')", "=main.lua"); },
              ::testing::ThrowsMessage<Error>(HasSubstr("main.lua:1: stopped")));
  const std::string bytecode = Run("return string.dump(function() ran = 'bytecode' end)");
  EXPECT_THAT([&] { lua->Run(bytecode, "=module"); },
              ::testing::ThrowsMessage<Error>(HasSubstr("binary chunk")));
  EXPECT_EQ(Run("return ran"), "main");
  EXPECT_EQ(lua_gettop(lua->Get()), 0);
}

TEST_F(BinderTest, ATableImplementsTheScriptEnvironmentAndItsNames) {
  lua_State* L = lua->Get();
  {
    const App::Lua::StackGuard guard(L);
    ASSERT_EQ(luaL_dostring(L, R"(
      calls = {}
      return {
        GameInit = function(self) calls[#calls + 1] = "init" .. tostring(self.marker) end,
        GameUpdate = function(self, time, unscale, scale)
          calls[#calls + 1] = time .. "/" .. unscale .. "/" .. scale
        end,
        GamePause = function() error("paused badly") end,
        marker = 1,
        Message_ID_Name = "MsgId",
        Message_Manager_Name = 7,
      }
    )"),
              LUA_OK);
    env.emplace(App::Lua::Table(L, -1));
    names.emplace(App::Lua::Table(L, -1));
  }
  EXPECT_EQ(names->Message_ID_Name(), "MsgId");
  EXPECT_THROW(names->Message_Manager_Name(), CastError);
  EXPECT_THROW(names->Message_ID_End_Name(), CastError);  // nil
  env->GameInit();
  env->GameStart();  // missing, so skipped
  env->GameUpdate(16, 17, 0.5f);
  EXPECT_THAT([&] { env->GamePause(); },
              ::testing::ThrowsMessage<Error>(HasSubstr("paused badly")));
  EXPECT_EQ(Run("return table.concat(calls, ' ')"), "init1 16/17/0.5");

  lua.reset();
  env->GameInit();
  EXPECT_EQ(names->Message_ID_Name(), "");
}

}  // namespace
}  // namespace Pexa::Testing
