// The Standard's host parser: domains, IPv4, IPv6 and opaque hosts.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace url::detail {

/// Parses the UTF-8 text of a host into its serialised form: an ASCII
/// domain, dotted-decimal IPv4, bracketed IPv6, or (for non-special URLs,
/// `is_opaque`) a percent-encoded opaque host.
std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque);

}  // namespace url::detail
