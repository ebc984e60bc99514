// Errors as values: every fallible operation of the shell returns a Result.
#pragma once

#include <expected>
#include <string>

namespace shell {

/// An error that describes itself as text.
struct Error {
  std::string text;
};

template <class T = void>
using Result = std::expected<T, Error>;

/// Shorthand for returning an error: `return shell::fail("...");`
inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected(Error{std::move(text)});
}

}  // namespace shell
