// UTF-8 decoding and encoding of code points.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

/// The code points of `text`, or nothing when it is not well-formed UTF-8
/// (overlong forms, surrogates and values past U+10FFFF are refused).
std::optional<std::u32string> decode_utf8(std::string_view text);

/// Appends the UTF-8 form of the scalar value `c` to `out`.
void append_utf8(std::string& out, char32_t c);

/// The UTF-8 form of a string of scalar values.
std::string encode_utf8(std::u32string_view text);

}  // namespace url::detail
