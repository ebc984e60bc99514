// Puts the web view's own navigations and its new-window requests to the
// window's filter; navigations inside frames are the page's business.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/window.hpp"

namespace shell::backend {

/// Connects the policy, load and new-window handlers of `view` to `filter`;
/// `start` is the first address the view loads, which the filter admits.
Result<> guard_navigation(WebKitWebView* view, NavigationFilter filter, const url::Url& start);

}  // namespace shell::backend
