// The WebView2 backend's state of a running application.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <map>
#include <memory>
#include <string>

#include "com/ptr.hpp"
#include "com/webview2.hpp"
#include "shell/app.hpp"
#include "window.hpp"

namespace shell::backend {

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
  webview2::com::ComPtr<webview2::com::Environment> environment;
  /// The default window icon, on the window class.
  HICON default_icon = nullptr;
  ATOM window_class = 0;
  /// The windows that are open, by label.
  std::map<std::string, std::unique_ptr<WindowState>> windows;
};

}  // namespace shell::backend
