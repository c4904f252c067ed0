#include "app/remote_lua.h"

#include <lauxlib.h>
#include <lua.h>

#include "app/lua/binder.h"
#include "base/text.h"
#include "core/framework_log.h"
#include "engine/console.h"
#include "engine/run_state.h"
#include "engine/web_request.h"
#include "sdk/core/named_component.h"

namespace Pexa::App {

namespace Log = Vorth::Log::Log;

namespace {

constexpr int kMaxActionsPerFrame = 16;

std::optional<ZipArchive>& Archive() {
  static Engine::PerRun<std::optional<ZipArchive>> archive;
  return *archive;
}

// Completes the step when it finishes, if the step is still there.
Engine::Task Download(std::string address, std::weak_ptr<AppStartupProcesser> step) {
  Engine::WebResponse response;
  {
    Engine::WebRequest request(Engine::HttpRequest{.url = address});
    response = co_await request;
  }
  if (!response.Succeeded()) {
    Engine::Console::Error(fmt::format("请求代码资源失败:{0}\n{1}", address, response.error));
  } else {
    try {
      Archive() = ZipArchive::FromMemory(std::move(response.body));
    } catch (const std::exception& error) {
      Log::Error("RemoteLuaLoadProcesser: the code archive cannot be read", error);
    }
  }
  Log::Info("RemoteLuaLoadProcesser is competed");
  if (const std::shared_ptr<AppStartupProcesser> live = step.lock()) live->Complete();
}

// A searcher of package.searchers: the loader of a module from the archive, or a note why not.
int SearchArchive(lua_State* L) {
  const std::string name = luaL_checkstring(L, 1);
  std::optional<std::string> source;
  try {
    source = RemoteLuaLoadProcesser::LuaCustomLoader(name);
  } catch (const std::exception& error) {
    return luaL_error(L, "module %s: %s", name.c_str(), error.what());
  }
  if (!source) {
    lua_pushfstring(L, "no entry '%s' in the code archive", name.c_str());
    return 1;
  }
  const std::string chunk = "@" + name;
  if (luaL_loadbufferx(L, source->data(), source->size(), chunk.c_str(), "t") != LUA_OK) {
    return lua_error(L);
  }
  lua_pushstring(L, name.c_str());
  return 2;
}

}  // namespace

void RemoteLuaLoadProcesser::Start() {
  Log::Info("RemoteLuaLoadProcesser is starting...");
  if (CODE_SERVER.empty()) {
    Log::Info("RemoteLuaLoadProcesser is competed");
    Complete();
    return;
  }
  std::string_view base = CODE_SERVER;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  WechatGameApp::Instance().StartTask(Download(std::string(base) + "?code_zip=true", Handle()));
}

std::optional<std::string> RemoteLuaLoadProcesser::LuaCustomLoader(std::string_view path) {
  const std::optional<ZipArchive>& archive = Archive();
  if (!archive) return std::nullopt;
  const ZipEntry* entry = archive->Find(ToLower(path));
  if (!entry) return std::nullopt;
  return archive->ReadAll(*entry);
}

void RemoteLuaLoadProcesser::Install(lua_State* L) {
  Lua::Protected(L, [L] {
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1) || lua_getfield(L, -1, "searchers") != LUA_TTABLE) {
      throw StateError("the script runtime has no package.searchers to install the loader in");
    }
    const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
    // After the preload searcher, before the file searchers.
    for (lua_Integer i = count; i >= 2; --i) {
      lua_rawgeti(L, -1, i);
      lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, SearchArchive);
    lua_rawseti(L, -2, 2);
  });
}

void RemoteLuaLoadProcesser::Reset() { Archive().reset(); }

MiniClientFrameDriver& MiniClientFrameDriver::Instance() {
  return PexaSpace::FindOrMakeNamed<MiniClientFrameDriver>(rootName);
}

void MiniClientFrameDriver::OnUpdate() {
  if (!action) return;
  const std::function<bool()> run = action;
  for (int i = 0; i < kMaxActionsPerFrame && run(); ++i) {
  }
}

}  // namespace Pexa::App
