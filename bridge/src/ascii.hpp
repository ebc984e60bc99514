// ASCII helpers shared by the request reader and the router: HTTP names and
// the dromik-bridge scheme compare without regard to case, and only in ASCII.
#pragma once

#include <string>
#include <string_view>

namespace pelvane {

/// True for visible ASCII, 0x21 to 0x7E.
inline bool is_visible(char c) { return c >= 0x21 && c <= 0x7E; }

/// `c` with A-Z mapped to a-z.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// `s` with A-Z mapped to a-z.
inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

}  // namespace pelvane
