// What the device tools need of Java beyond the engine bridge's calls and fields: a String[] to
// pass, and a public field to set. Both go through Java's own reflection. Any thread; each throws
// JavaError.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/java.h"

namespace Pexa::PexaSpace::JavaReflection {

Engine::JavaObject StringArray(std::span<const std::string> texts);

void SetField(const Engine::JavaObject& object, std::string_view field,
              const Engine::JavaValue& value);

}  // namespace Pexa::PexaSpace::JavaReflection
