// Bound calls as a hot-updated script could make them: every function and field of the types that
// scripts reach, in any order, on the objects that earlier calls gave back, with hostile arguments
// (nil, a strict table, a table whose __tostring raises, a destroyed object, numbers out of range,
// functions that raise). Each input runs in a fresh Lua state over a small scene. A call either
// works or raises a Lua error that names it; anything else, and any crash, is a finding.
//
// The input is a series of segments, split by the byte 0xFF, with a frame after each. A segment is
// a series of calls, each a byte choosing the function, a byte whose low two bits give the number
// of arguments, and a byte for each argument choosing it from the pool of values. What a call
// returns joins the pool.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/lua/binder.h"
#include "app/lua/lua_state.h"
#include "app/remote_lua.h"
#include "app/ui_data_element.h"
#include "core/event.h"
#include "core/time_kit.h"
#include "engine/headless_host.h"
#include "engine/runtime.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"

using namespace Pexa;

namespace {

// The types that reach the network, the SDK or the process's end are fuzzed elsewhere or not at
// all; so are the calls that write files or quit.
constexpr std::string_view kDriver = R"(
local input = ...
local skipped_classes = {
  IProxySocket = true, ProxyTcpSocket = true, ProxyWebSocket = true, PortHandler = true,
  Connect = true, ErlConnect = true, ConnectFactory = true, ErlConnectFactory = true,
  ConnectManager = true, DataAccess = true, SdkInterface = true, SDKProxy = true, ToolSDK = true}
local skipped_calls = {["Engine.Quit"] = true, ["Engine.Screenshot"] = true}

if not calls then
  calls = {}
  local lists = {"methods", "getters", "setters", "statics", "static_getters", "static_setters",
                 "constructor"}
  for key, meta in pairs(debug.getregistry()) do
    local class = type(key) == "string" and key:match("^pexa:(.*)$")
    if class and not skipped_classes[class] then
      for _, list in ipairs(lists) do
        local members = meta[list]
        if type(members) == "function" then members = {[""] = members} end
        for name, f in pairs(members or {}) do
          local full = name == "" and class or class .. (list == "methods" and ":" or ".") .. name
          if not skipped_calls[full] then calls[#calls + 1] = {full, f} end
        end
      end
    end
  end
  table.sort(calls, function(a, b) return a[1] < b[1] end)

  local strict = setmetatable({}, {
    __index = function(_, key) error("strict: no field " .. tostring(key), 2) end,
    __newindex = function(_, key) error("strict: no new field " .. tostring(key), 2) end,
    __len = function() error("strict: no length") end,
    __eq = function() error("strict: no comparison") end})
  local loud = setmetatable({}, {__tostring = function() error("loud: no text") end,
                                 __len = function() return math.maxinteger end})
  pool = {n = 0}
  for _, value in ipairs({false, true, strict, loud, gone, 2^63, -math.huge, 0/0,
                          math.maxinteger, math.mininteger, -1, 0, 1, 3, 65535, 2^31, 0.5, "", "x",
                          "\0\255", "Live", "Text", {}, {1, 2, 3}, {"a", "b"}, {x = 1}, {strict},
                          {[loud] = 1}, function() error("raised") end, function() return loud end,
                          function(...) return ... end, coroutine.create(function() end),
                          live, live:GetComponent("Text"), button, toggle, field, drop, view}) do
    pool.n = pool.n + 1
    pool[pool.n] = value
  end
  pool.n = pool.n + 1  -- and nil
  base = pool.n
end

local at = 1
local function byte()
  local b = input:byte(at) or 0
  at = at + 1
  return b
end
while at <= #input do
  local call = calls[byte() % #calls + 1]
  local count = byte() % 4
  local arguments = {}
  for i = 1, count do arguments[i] = pool[byte() % pool.n + 1] end
  local ok, result = pcall(call[2], table.unpack(arguments, 1, count))
  if not ok then
    if type(result) ~= "string" or not result:find(call[1], 1, true) then
      error("fault: " .. call[1] .. " raised " .. tostring(result), 0)
    end
  elseif result ~= nil and pool.n < base + 64 then
    pool.n = pool.n + 1
    pool[pool.n] = result
  end
end
)";

struct World {
  Engine::HeadlessHost host{Engine::HostInfo{}, Engine::HeadlessHost::Clock::Stepped};
  Engine::Runtime runtime{host};
};

World* world = nullptr;

// The objects of one input, each a root of its own.
std::vector<Engine::Weak<Engine::SceneObject>> MakeScene() {
  using Engine::SceneObject;
  SceneObject& live = SceneObject::Create("Live");
  live.Add<Engine::Text>().text = "text";
  SceneObject& button = SceneObject::Create("Button");
  button.Add<Engine::Button>();
  SceneObject& toggle = SceneObject::Create("Toggle");
  toggle.Add<Engine::Toggle>();
  SceneObject& field = SceneObject::Create("Field");
  field.Add<Engine::InputField>();
  SceneObject& drop = SceneObject::Create("Drop");
  drop.Add<Engine::Dropdown>().options = {"a", "b"};
  // A view that lists its text and a sub-view that lists the view again.
  SceneObject& view = SceneObject::Create("View");
  auto& element = view.Add<App::UIDataElement>();
  SceneObject& inner = SceneObject::Create("Inner", &view);
  auto& inner_element = inner.Add<App::UIDataElement>();
  element.AddObject(&live);
  element.Add(App::DataElement(inner_element, "Inner"));
  inner_element.Add(App::DataElement(element, "Outer"));
  SceneObject& gone = SceneObject::Create("Gone");
  std::vector<Engine::Weak<SceneObject>> roots;
  for (SceneObject* root : {&live, &button, &toggle, &field, &drop, &view, &gone}) {
    roots.emplace_back(*root);
  }
  return roots;
}

// What scripts may have changed for the whole process goes back to its start.
void ResetProcessState() {
  QuolvanCore::QVEvent::CSDispatchEventHandler = nullptr;
  QuolvanCore::TimeKit::LoginServerTime = 0;
  QuolvanCore::TimeKit::LastServerMillisecond = 0;
  App::MiniClient::isSSL = false;
  App::MiniClient::serverHost = "127.0.0.1";
  App::MiniClient::serverPort = 9999;
}

// Runs one segment in the driver; a fault or a driver's own failure ends the process.
void RunSegment(lua_State* L, std::string_view segment) {
  try {
    App::Lua::LoadSource(L, kDriver, "=driver");
    lua_pushlstring(L, segment.data(), segment.size());
    App::Lua::ProtectedCall(L, 1, 0);
  } catch (const std::exception& error) {
    fprintf(stderr, "%s\n", error.what());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  world = new World();
  std::atexit([] { delete world; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Engine::Weak<Engine::SceneObject>> roots = MakeScene();
  {
    App::Lua::LuaState lua;
    lua_State* L = lua.Get();
    lua.Run(R"(
      live, gone = Engine.Find("Live"), Engine.Find("Gone")
      button = Engine.Find("Button"):GetComponent("Button")
      toggle = Engine.Find("Toggle"):GetComponent("Toggle")
      field = Engine.Find("Field"):GetComponent("InputField")
      drop = Engine.Find("Drop"):GetComponent("Dropdown")
      view = Engine.Find("View"):GetComponent("UIDataElement")
    )");
    roots.back().Get()->Destroy();  // "Gone"
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (true) {
      const size_t end = rest.find('\xff');
      RunSegment(L, rest.substr(0, end));
      world->runtime.RunFrame();
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  for (const Engine::Weak<Engine::SceneObject>& root : roots) {
    if (Engine::SceneObject* object = root.Get()) object->Destroy();
  }
  if (Engine::SceneObject* driver = Engine::FindObject(App::MiniClientFrameDriver::rootName)) {
    driver->Destroy();
  }
  world->runtime.RunFrame();
  ResetProcessState();
  return 0;
}
