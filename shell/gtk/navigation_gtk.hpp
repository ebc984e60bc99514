// Puts the web view's own navigations and its new-window requests to the
// window's filter; navigations inside frames are the page's business.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/window.hpp"

namespace shell::backend {

/// Connects the policy and new-window handlers of `view` to `filter`.
Result<> guard_navigation(WebKitWebView* view, NavigationFilter filter);

}  // namespace shell::backend
