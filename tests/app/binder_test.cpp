#include <thread>

#include "app/lua/lua_env.h"
#include "core/event.h"
#include "core/time_kit.h"
#include "engine/widgets.h"
#include "lua_fixture.h"
#include "net/connect_manager.h"

namespace Pexa::Testing {
namespace {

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
