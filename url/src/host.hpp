// The Standard's host parser: domains, IPv4, IPv6 and opaque hosts.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace url::detail {

/// Whether the byte `c` is a forbidden host code point (all are ASCII).
bool is_forbidden_host_char(char c);

/// Whether the byte `c` is a forbidden domain code point: a forbidden host
/// code point, a C0 control, "%" or DELETE.
bool is_forbidden_domain_char(char c);

/// Parses the UTF-8 text of a host into its serialised form: an ASCII
/// domain, dotted-decimal IPv4, bracketed IPv6, or (for non-special URLs,
/// `is_opaque`) a percent-encoded opaque host.
std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque);

}  // namespace url::detail
