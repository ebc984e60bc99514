// The WebView2 backend's state of a running application and of its windows.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/ptr.hpp"
#include "com/webview2.hpp"
#include "recovery_rule.hpp"
#include "shell/app.hpp"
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
  webview2::ComPtr<webview2::Environment> environment;
  webview2::ComPtr<webview2::Controller> controller;
  webview2::ComPtr<webview2::WebView> view;
  /// Admitted new-window targets waiting to load in this window. Only a
  /// wake-up is posted for them: any process may post to our window, so a
  /// message never carries anything that we would trust.
  std::vector<std::wstring> pending_navigations;
  /// Set by the runtime's report that the browser process exited; the
  /// wake-up that follows makes the web view again only while it is set.
  bool browser_failed = false;
  /// What the window does about its web view's process failures.
  RecoveryRule recovery;
  /// True while build_window waits for the web view, and while a web view is
  /// made again: closing the window then only marks it closed (`hwnd` null),
  /// the wait ends, and whoever waited forgets the window.
  bool building = true;
  bool remaking = false;
};

/// COM in a single-threaded apartment for as long as the application runs.
class Apartment {
 public:
  Apartment()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~Apartment() {
    if (SUCCEEDED(result_)) {
      CoUninitialize();
    }
  }
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

struct AppState {
  /// First, so that it ends last: every COM object below belongs to it.
  Apartment apartment;
  Context context;
  /// Where the web view keeps its browsing data.
  std::wstring data_folder;
  /// Shared by every window; created with the first one.
  webview2::ComPtr<webview2::Environment> environment;
  /// The default window icon, on the window class.
  HICON default_icon = nullptr;
  ATOM window_class = 0;
  /// The windows that are open, by label.
  std::map<std::string, std::unique_ptr<WindowState>> windows;
};

/// Runs the message loop until `done` turns true, or until `window` (when
/// given) turns null as its window closes. Fails when the loop is told to quit
/// first; the quit is then passed on to the outer loop.
Result<> wait_for(const bool& done, std::string_view what, const HWND* window = nullptr);

}  // namespace shell::backend
