/*
 * Forwards calls to the host's page, or warns on the console when the host has none. The warning
 * is a function so that its text is built only in that case.
 */
#include "minigame/host_page.h"

#include <fmt/format.h>

#include "engine/console.h"
#include "engine/host.h"

namespace Pexa::WebGLAdapter {

std::optional<std::string> CallHostPage(std::string_view name, std::string_view args,
                                        int32_t callbackID,
                                        const std::function<std::string()>& nativeWarning) {
  if (Engine::HostPage* page = Engine::GetHost().Page()) {
    return page->QVSDK_Call_JS(name, args, callbackID);
  }
  Engine::Console::Warning(nativeWarning());
  return std::nullopt;
}

namespace WebGLAdapterJsBridge {

std::optional<std::string> QVSDK_Call_JS(std::string_view name, std::string_view args,
                                         int32_t callbackID) {
  // Capturing by reference works because CallHostPage runs the function before it returns and does
  // not keep it.
  return CallHostPage(name, args, callbackID, [&] {
    return fmt::format("需要在小程序端PexaSDK初始化后调用: {}args:{}", name, args);
  });
}

}  // namespace WebGLAdapterJsBridge
}  // namespace Pexa::WebGLAdapter
