// IPv4 and IPv6 addresses as the Standard's host parser reads and writes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

/// Whether the last dot-separated part of an ASCII domain is a number, so
/// that the domain must be read as an IPv4 address ("ends in a number").
bool ends_in_a_number(std::string_view domain);

/// The IPv4 parser: decimal, octal ("0" prefix) and hex ("0x") parts, one to
/// four of them; nothing when the text is not a valid address.
std::optional<std::uint32_t> parse_ipv4(std::string_view text);

/// Dotted-decimal serialisation of an IPv4 address.
std::string serialize_ipv4(std::uint32_t address);

/// The IPv6 parser, on the text between the brackets.
std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view text);

/// The compressed serialisation of an IPv6 address, without brackets.
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address);

}  // namespace url::detail
