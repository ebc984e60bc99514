// Navigations that the filter refuses, on an engine that does not say whether
// a navigation moves the web view itself or a frame inside its page.
//
// The filter keeps the web view on its site; what a page embeds in its frames
// is for the page (and the headers it is served with) to decide. Where the
// engine cannot tell the two apart before the request, a refused address goes
// ahead only where something else is sure to stop it at the top level: a
// network address that the top-level rule list in force blocks (see
// top_level_rules.hpp), or content that sends no request and whose top-level
// response, load failure or commit the shell stops. Anything else is refused,
// in frames too.
#pragma once

#include <optional>
#include <string_view>

#include "top_level_rules.hpp"

namespace shell {

enum class RefusedNavigation {
  /// Cancelled wherever it was headed (frames included).
  refuse,
  /// Goes ahead; at the top level it is stopped at its response, its failure
  /// or its commit.
  go_ahead,
  /// Goes ahead; the top level's rule list blocks it before any request.
  go_ahead_barred,
};

/// What to do with a navigation to `address` that the filter refused.
/// `redirect`: the navigation follows a redirect. `barred_except`: the
/// allowances of every top-level rule list in force or being put in force
/// (the top level may load only these), or nothing when no list is in force.
RefusedNavigation refused_navigation(std::string_view address, bool redirect,
                                     const std::optional<TopLevelAllowances>& barred_except);

}  // namespace shell
