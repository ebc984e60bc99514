// The Standard's percent-encode sets, percent-encoding and percent-decoding.
#pragma once

#include <string>
#include <string_view>

namespace url::detail {

/// The percent-encode sets that the parser uses, each a superset of the last
/// (the two query sets and the fragment set aside).
enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo };

/// Appends `c`, percent-encoded as UTF-8 bytes when it is in `set`.
void append_percent_encoded(std::string& out, char32_t c, EncodeSet set);

/// Percent-encodes the bytes of the UTF-8 text `text` that are in `set`.
std::string percent_encode(std::string_view text, EncodeSet set);

/// Replaces each "%" followed by two hex digits with the byte they spell.
std::string percent_decode(std::string_view text);

}  // namespace url::detail
