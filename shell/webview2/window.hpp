// A WebView2 window: its state, and the messages it answers besides the
// system's own. The window (window.cpp) owns them and its web view:
// navigation and recovery only post these to wake it, and it acts on its own
// state.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "com/ptr.hpp"
#include "com/webview2.hpp"
#include "recovery_rule.hpp"
#include "shell/window.hpp"

namespace shell::backend {

/// One window and the web view in its client area.
struct WindowState {
  struct AppState* app = nullptr;
  std::string label;
  HWND hwnd = nullptr;
  std::optional<double> min_width;
  std::optional<double> min_height;
  /// What the web view loads first and the filter its navigations meet,
  /// kept to make the web view again after its browser process failed.
  std::wstring start;
  NavigationFilter filter = nullptr;
  /// The environment the web view was made in.
  webview2::com::ComPtr<webview2::com::Environment> environment;
  webview2::com::ComPtr<webview2::com::Controller> controller;
  webview2::com::ComPtr<webview2::com::WebView> view;
  /// Admitted new-window targets waiting to load in this window. Only a
  /// wake-up is posted for them: any process may post to our window, so a
  /// message never carries anything that we would trust.
  std::vector<std::wstring> pending_navigations;
  /// Set by the runtime's report that the browser process exited: the
  /// controller and its web view are then closed, and nothing but Close is
  /// called on them. The wake-up that follows makes the web view again only
  /// while it is set.
  bool browser_gone = false;
  /// Set by the report that the page's renderer exited; the wake-up that
  /// follows reloads the page, unless the browser went too.
  bool page_gone = false;
  /// What the window does about its web view's process failures.
  RecoveryRule recovery;
  /// True while build_window waits for the web view, and while a web view is
  /// made again: closing the window then only marks it closed (`hwnd` null),
  /// the wait ends, and whoever waited forgets the window.
  bool building = true;
  bool remaking = false;
};

/// Wakes the window to load its pending new-window targets. Its parameters
/// mean nothing: anyone may post it.
inline constexpr UINT kNavigateMessage = WM_APP + 1;

/// Wakes the window to recover its web view after a process failure. Its
/// parameters mean nothing: anyone may post it, and the window acts on it only
/// while `browser_gone` or `page_gone` is set.
inline constexpr UINT kRecoverMessage = WM_APP + 2;

/// The window's controller while it can be called: none once its browser
/// process has exited, when only Close may still be called on it.
inline webview2::com::Controller* live_controller(const WindowState& window) {
  return window.browser_gone ? nullptr : window.controller.get();
}

}  // namespace shell::backend
