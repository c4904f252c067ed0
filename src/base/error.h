// The errors that Pexa throws. Catch Error for all of them, or one kind to tell them apart.
#pragma once

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace Pexa {

class Error : public std::runtime_error {
 public:
  using runtime_error::runtime_error;

  // Formats the message: throw IoError("cannot open {}", name).
  template <class First, class... Rest>
  Error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest)
      : runtime_error(
            fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...)) {}
};

// The caller passed something that the operation does not accept.
class ArgumentError : public Error {
 public:
  using Error::Error;
};

// An index, a size or a number lies outside what is there or what fits.
class RangeError : public Error {
 public:
  using Error::Error;
};

// Text or bytes are not in the form that their reader expects.
class FormatError : public Error {
 public:
  using Error::Error;
};

// A value is not of the type that is needed.
class CastError : public Error {
 public:
  using Error::Error;
};

// The operation is not possible in the object's present state.
class StateError : public Error {
 public:
  using Error::Error;
};

// A file, a socket, the database or the platform failed.
class IoError : public Error {
 public:
  using Error::Error;
};

// This build or this host does not offer the operation.
class NotImplementedError : public Error {
 public:
  using Error::Error;
};

}  // namespace Pexa
