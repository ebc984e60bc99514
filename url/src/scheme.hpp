// The Standard's special schemes and their default ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace url::detail {

/// Whether `scheme` (lower case) is ftp, file, http, https, ws or wss.
bool is_special_scheme(std::string_view scheme);

/// The default port of a special scheme; nothing for file and the rest.
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace url::detail
