// The messages a WebView2 window answers besides the system's own. The window
// (window.cpp) owns them and its web view: navigation and recovery only post
// these to wake it, and it acts on its own state.
#pragma once

#include <windows.h>

namespace shell::backend {

/// Wakes the window to load its pending new-window targets. Its parameters
/// mean nothing: anyone may post it.
inline constexpr UINT kNavigateMessage = WM_APP + 1;

/// Wakes the window to make its web view again. Its parameters mean nothing:
/// anyone may post it, and the window acts on it only while `browser_failed`
/// is set.
inline constexpr UINT kRemakeMessage = WM_APP + 2;

}  // namespace shell::backend
