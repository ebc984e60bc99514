// Domain to ASCII: UTS #46 processing with the URL Standard's options.
#include <algorithm>

#include "url/url.hpp"

namespace url {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// Whether any dot-separated label starts with the ACE prefix "xn--".
bool has_ace_label(std::string_view domain) {
  std::size_t start = 0;
  for (;;) {
    const std::string_view label = domain.substr(start, domain.find('.', start) - start);
    if (label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' && label[2] == '-' &&
        label[3] == '-') {
      return true;
    }
    const std::size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) return false;
    start = dot + 1;
  }
}

}  // namespace

std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain) {
  const bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && !has_ace_label(domain)) {
    // For such a domain, UTS #46 processing comes down to lower-casing.
    std::string out(domain);
    std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
    if (out.empty()) return std::unexpected(ParseError{"the host is empty"});
    return out;
  }
  return std::unexpected(ParseError{"internationalised domain names are not supported yet"});
}

}  // namespace url
