// Puts the web view's own navigations and every new-window request to the
// window's filter; navigations inside frames are the page's business.
#pragma once

#include "window.hpp"

namespace shell::backend {


/// Loads the window's pending new-window targets, oldest first.
void load_pending(WindowState& window);

/// Cancels refused navigations; turns new-window requests into navigations of
/// this window when the filter admits their address, and into nothing otherwise.
Result<> guard_navigation(WindowState& window, const NavigationFilter& filter);

}  // namespace shell::backend
