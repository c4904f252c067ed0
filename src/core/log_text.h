// What the core and framework loggers share: the text form of a message's parts, the call-site
// lines and the text of an exception. Any thread.
#pragma once

#include <concepts>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace Pexa::QuolvanCore::LogText {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Whether a message's first part is an exception, which makes it the exception form.
template <class... Parts>
struct StartsWithException : std::false_type {};
template <class First, class... Rest>
struct StartsWithException<First, Rest...>
    : std::bool_constant<std::derived_from<std::remove_cvref_t<First>, std::exception>> {};
template <class... Parts>
concept PlainMessage = !StartsWithException<Parts...>::value;

template <class T>
concept Exception = std::derived_from<T, std::exception>;

// A part that stands for no value: a null pointer or an empty optional.
template <class T>
bool IsNull(const T& part) {
  if constexpr (std::is_null_pointer_v<T>) {
    return true;
  } else if constexpr (std::is_pointer_v<T> || IsOptional<T>::value) {
    return !part;
  } else {
    return false;
  }
}

// Appends a part's text form; a null part adds nothing.
template <class T>
void Append(std::string& text, const T& part) {
  if constexpr (std::is_null_pointer_v<T>) {
  } else if constexpr (IsOptional<T>::value) {
    if (part) Append(text, *part);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    if (!IsNull(part)) text += std::string_view(part);
  } else if constexpr (std::is_enum_v<T>) {
    fmt::format_to(std::back_inserter(text), "{}", static_cast<std::underlying_type_t<T>>(part));
  } else if constexpr (std::derived_from<T, std::exception>) {
    text += part.what();
  } else {
    fmt::format_to(std::back_inserter(text), "{}", part);
  }
}

// One line "at Type.Method( in file:line)" per frame of the caller's stack, innermost first.
// Frames without a line number, and those of a method whose name occurs in
// "HandleMessage,Debug,Info,Warning,Error,", are left out; so is "Type." for a method whose
// declaring type the build does not record. Without debug information nothing is added.
void AppendCallSites(std::string& text);

// An error's full text, for a message that takes it as one of its parts: its type, ": " and its
// message. C++ records no stack.
std::string ErrorText(const std::exception& error);

// The exception's message and a line break, then its stack trace, which C++ does not record, and
// a line break.
void AppendException(std::string& text, const std::exception& ex);

}  // namespace Pexa::QuolvanCore::LogText
