// Punycode (RFC 3492), the encoding of ACE labels after "xn--".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

/// Encodes a label's code points; nothing on overflow.
std::optional<std::string> punycode_encode(std::u32string_view input);

/// Decodes the part of an ACE label after "xn--"; nothing when it is not
/// valid Punycode.
std::optional<std::u32string> punycode_decode(std::string_view input);

}  // namespace url::detail
