// A strict reader of JSON text (RFC 8259) for the command channel: it walks
// untrusted text once, with a nesting limit, and decodes only what it is asked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell::json {

/// A cursor over JSON text.
class Reader {
 public:
  /// Reads `text`; values may nest at most `max_depth` deep.
  Reader(std::string_view text, int max_depth) : text_(text), max_depth_(max_depth) {}

  /// Skips white space; true when the next character is `c` (then consumed).
  bool consume(char c);
  /// Skips white space and requires `c`.
  Result<> expect(char c);
  /// Skips white space; true when the text has been read to its end.
  bool at_end();
  /// Reads a string, decoding escapes to UTF-8; a lone surrogate becomes U+FFFD.
  Result<std::string> string();
  /// Reads a whole value of any kind and returns its text as written.
  Result<std::string_view> value();
  /// Reads a number that is an integer from 0 to `max` written without
  /// fraction or exponent.
  Result<std::uint64_t> whole_number(std::uint64_t max);

 private:
  Result<> skip_value(int depth);
  Result<> skip_number();
  Result<> skip_literal(std::string_view word);
  Result<unsigned> hex4();
  void skip_space();
  std::unexpected<Error> error(std::string_view what) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  int max_depth_;
};

}  // namespace shell::json
