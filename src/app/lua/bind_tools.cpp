// The developer tools that scripts reach: the profiler endpoint's settings and its frame pump.
#include "app/lua/binder.h"
#include "app/lua/bindings.h"
#include "app/remote_lua.h"

namespace Pexa::App::Lua {

namespace {

// The class of the MiniClient table, which has statics only.
struct MiniClientScope {};

}  // namespace

void BindTools(lua_State* L) {
  Class<MiniClientScope>(L, "MiniClient")
      .StaticProperty(
          "isSSL", [] { return MiniClient::isSSL; }, [](bool ssl) { MiniClient::isSSL = ssl; })
      .StaticProperty(
          "serverHost", [] { return MiniClient::serverHost; },
          [](std::string host) { MiniClient::serverHost = std::move(host); })
      .StaticProperty(
          "serverPort", [] { return MiniClient::serverPort; },
          [](int32_t port) { MiniClient::serverPort = port; });
  Class<MiniClientFrameDriver, Engine::Component>(L, "MiniClientFrameDriver")
      .StaticProperty("Instance",
                      []() -> MiniClientFrameDriver& { return MiniClientFrameDriver::Instance(); })
      .WriteOnly("action", [](MiniClientFrameDriver& self, std::function<bool()> action) {
        self.action = std::move(action);
      });
}

}  // namespace Pexa::App::Lua
