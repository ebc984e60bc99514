// Conversions between UTF-16, as Windows keeps text, and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace pelvane {

/// UTF-8 for UTF-16; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::u16string_view text);

/// UTF-16 for ASCII text (the service origin); other bytes become U+FFFD.
std::u16string from_ascii(std::string_view text);

}  // namespace pelvane
