// Calls into the page that a mini-game runs in. The page answers later, if at all, with a message
// to a scene object (Engine::SendMessage). Main thread, while the engine runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Pexa::WebGLAdapter {

// Calls the page function QVSDK_Call_JS and gives what it returns. A host without a page, as in
// the native build, gets the text of `nativeWarning` on the console instead, and none.
std::optional<std::string> CallHostPage(std::string_view name, std::string_view args,
                                        int32_t callbackID,
                                        const std::function<std::string()>& nativeWarning);

namespace WebGLAdapterJsBridge {

// The adaptation layer's own page call. Without a page it warns that the page's SDK must be
// initialised first.
std::optional<std::string> QVSDK_Call_JS(std::string_view name, std::string_view args,
                                         int32_t callbackID);

}  // namespace WebGLAdapterJsBridge
}  // namespace Pexa::WebGLAdapter
