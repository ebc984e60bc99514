/*
 * Parses a URL's host into its serialised form. Brackets mean IPv6, an opaque host is only checked
 * and percent-encoded, and anything else is decoded, converted to ASCII and then tried as IPv4 if
 * it ends in a number.
 */
#include "host.hpp"

#include "ip_address.hpp"
#include "percent_encoding.hpp"

namespace url::detail {
namespace {

std::unexpected<ParseError> failure(std::string text) { return std::unexpected(ParseError{std::move(text)}); }

std::expected<std::string, ParseError> parse_opaque_host(std::string_view input) {
  for (const char c : input) {
    if (is_forbidden_host_char(c)) return failure("the host contains a forbidden code point");
  }
  return percent_encode(input, EncodeSet::c0_control);
}

}  // namespace

bool is_forbidden_host_char(char c) {
  // The explicit length is needed because the list begins with a NUL, which would otherwise end it
  // at once.
  constexpr std::string_view kForbidden{"\0\t\n\r #/:<>?@[\\]^|", 17};
  return kForbidden.find(c) != std::string_view::npos;
}

bool is_forbidden_domain_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return is_forbidden_host_char(c) || byte < 0x20 || c == '%' || byte == 0x7F;
}

std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return failure("the IPv6 address lacks its closing bracket");
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return failure("the IPv6 address is invalid");
    std::string out(1, '[');
    out += serialize_ipv6(*address);
    out.push_back(']');
    return out;
  }
  // Returning before the decoding step keeps percent escapes as written and never reads the host
  // as IPv4.
  if (is_opaque) return parse_opaque_host(input);

  auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii) return ascii;
  if (ends_in_a_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return failure("the host ends in a number but is not a valid IPv4 address");
    return serialize_ipv4(*address);
  }
  return ascii;
}

}  // namespace url::detail
