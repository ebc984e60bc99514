// Puts every navigation of a web view to the window's filter.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/window.hpp"

namespace shell::backend {

/// Connects the policy and new-window handlers of `view` to `filter`.
void guard_navigation(WebKitWebView* view, NavigationFilter filter);

}  // namespace shell::backend
