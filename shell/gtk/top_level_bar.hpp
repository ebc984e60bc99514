// Holds the top level of a web view to the schemes and hosts its filter
// admitted, with a content-blocker rule list (see top_level_rules.hpp), while
// frames inside the page load what the page embeds.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "top_level_rules.hpp"
#include "url/url.hpp"

namespace shell::backend {

/// Gives `view` its bar, allowing `start` at the top level; its rules are
/// compiled below the web context's cache folder. Navigations wait for the
/// first list (see `go_ahead_admitted`).
void add_top_level_bar(WebKitWebView* view, const url::Url& start);

/// Lets an admitted navigation to `target` go ahead once a list in force
/// allows it at the top level: at once, or once a list that adds its scheme
/// and host is made. Refuses it if that list cannot be made. Returns what
/// a decide-policy handler returns.
gboolean go_ahead_admitted(WebKitWebView* view, WebKitPolicyDecision* decision,
                           const url::Url& target);

/// The allowances of every list in force or being put in force, or nothing
/// while no list is in force: a refused address that none of them allows is
/// blocked at the top level.
std::optional<TopLevelAllowances> barred_except(WebKitWebView* view);

/// Whether a load failed because the bar stopped it (the bar's rules are the
/// only content-blocker rules a web view of this shell has).
bool stopped_by_bar(const GError* error);

}  // namespace shell::backend
