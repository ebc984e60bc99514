// What counts as a dromik-bridge URL worth keeping or passing on.
#pragma once

#include <string_view>

namespace pelvane {

/// The URL scheme the bridge handles, with its colon.
inline constexpr std::string_view kBridgeUrlPrefix = "dromik-bridge:";

/// True when `text` is a dromik-bridge URL (scheme in any case) of at most
/// kMaxBridgeUrlBytes visible ASCII characters; browsers hand such URLs over
/// percent-encoded, so blanks, controls and raw non-ASCII bytes are refused.
bool is_bridge_url(std::string_view text);

}  // namespace pelvane
