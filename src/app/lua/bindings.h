// The script-facing types, bound by topic. LuaState calls each once for its state, on the main
// thread.
#pragma once

struct lua_State;

namespace Pexa::App::Lua {

// ByteBuffer, Int2, DateTime, TimeKit and QVEvent.
void BindCore(lua_State* L);
// The links, their registry, DataAccess, and the TCP and WebSocket sockets.
void BindConnection(lua_State* L);
// SdkInterface with CallSdkInterface, SDKProxy, AppInfo, DeviceInfo and the bridge's codes, the
// SDK's role and payment records, and the web view: ToolSDK's ShowWebview, the manager it gives
// and the configuration.
void BindSdk(lua_State* L);
// MiniClient and MiniClientFrameDriver.
void BindTools(lua_State* L);
// Engine.Find, scene objects, widgets and UIDataElement.
void BindScene(lua_State* L);

}  // namespace Pexa::App::Lua
