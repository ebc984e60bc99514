// Passing a dromik-bridge URL to the copy of the bridge that already runs.
#pragma once

#include <string_view>

namespace pelvane::win {

/// Sends `url` (already checked) to the bridge serving the loopback endpoint;
/// true when that bridge accepted it.
bool hand_off(std::string_view url);

}  // namespace pelvane::win
