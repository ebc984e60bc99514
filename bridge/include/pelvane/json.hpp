// The one JSON helper the status answer needs.
#pragma once

#include <string>
#include <string_view>

namespace pelvane {

/// `text` as a JSON string literal, quotes included, with quotes, backslashes
/// and control characters escaped.
std::string json_string(std::string_view text);

}  // namespace pelvane
