// The rule every navigation of a web view meets, whatever the engine.
//
// How a navigation is decided, file by file, in the order they act:
// 1. The filter: a window's NavigationFilter, given by whoever opens the
//    window; the client's main window has src/navigation_filter.hpp.
// 2. The rule (this file): the address parsed and put to the filter. No
//    engine calls the filter but through it.
// 3. The guard, each engine's navigation.cpp, puts the web view's own
//    navigations and its new-window requests to the rule; a new window never
//    opens, an admitted target loads in the same one.
//    - WebView2 (shell/webview2/navigation.cpp) tells the top level's
//      navigations from frames' before any request: it cancels what the rule
//      refuses, and leaves frames alone.
//    - WebKitGTK (shell/gtk/navigation.cpp) cannot, so:
//      a. an address the rule refuses goes to refused_navigation.hpp, which
//         refuses it or lets it go ahead where the top level is sure to stop
//         it further on;
//      b. an admitted one goes ahead through the bar (shell/gtk/top_level_bar.hpp)
//         once the top level may load it: the bar's rule list is made of the
//         allowances (top_level_rules.hpp), a scheme and a host each, of what
//         the rule admitted, and blocks every other top-level document;
//      c. the guard stops at its response, its load failure or its commit
//         whatever reached the top level at an address the rule refuses.
#pragma once

#include <string_view>

#include "shell/window.hpp"

namespace shell {

/// Whether `filter` lets a navigation to `address` go ahead. No filter lets
/// everything pass; an address the URL parser rejects cannot be checked and is refused.
bool navigation_allowed(const NavigationFilter& filter, std::string_view address);

}  // namespace shell
