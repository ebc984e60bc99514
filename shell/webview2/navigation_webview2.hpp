// Puts the web view's own navigations and every new-window request to the
// window's filter; navigations inside frames are the page's business.
#pragma once

#include "app_state.hpp"

namespace shell::backend {

/// The window message that carries a new-window target to load in the window
/// itself; its LPARAM is a heap `std::wstring` the receiver takes over.
inline constexpr UINT kNavigateMessage = WM_APP + 1;

/// Cancels refused navigations; turns new-window requests into navigations of
/// this window when the filter admits their address, and into nothing otherwise.
Result<> guard_navigation(WindowState& window, NavigationFilter filter);

}  // namespace shell::backend
