// Navigations that the filter refuses, on an engine that does not say whether
// a navigation moves the web view itself or a frame inside its page.
//
// The filter keeps the web view on its site; what a page embeds in its frames
// is for the page (and the headers it is served with) to decide. Where the
// engine cannot tell the two apart before the request, a refused address is
// handled by what reaching it could do: a frame-only address goes ahead, a
// network address goes ahead with the top-level document barred from it before
// any request leaves, local content (data:, blob:) goes ahead and the top level
// is stopped at its response, and what neither stop could catch is refused.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace shell {

enum class RefusedNavigation {
  /// Cancelled wherever it was headed (frames included).
  refuse,
  /// Goes ahead; at the top level it is stopped when its response arrives.
  go_ahead,
  /// Goes ahead once the top-level document is barred from the address.
  go_ahead_in_frames,
};

/// What to do with a navigation to `address` that the filter refused.
RefusedNavigation refused_navigation(std::string_view address);

/// The longest address that a top-level bar is made for; a longer one is refused.
inline constexpr std::size_t kMaxBarredAddress = 2048;

/// A content-blocker rule list (WebKit's JSON form) that blocks the top-level
/// document from loading any of `addresses` (their fragments aside), and
/// nothing else. Each address is one that `refused_navigation` sent to
/// `go_ahead_in_frames`.
std::string top_level_bars(const std::deque<std::string>& addresses);

}  // namespace shell
