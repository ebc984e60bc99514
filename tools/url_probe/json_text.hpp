// JSON string literals for the probe's output, safe for any input bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace url_probe {

/// The offset of the first byte that breaks UTF-8 in `text`, if any.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

/// `text` as a quoted JSON string; bytes that are not well-formed UTF-8 are
/// shown as U+FFFD, so that the output is always valid JSON.
std::string json_string(std::string_view text);

}  // namespace url_probe
