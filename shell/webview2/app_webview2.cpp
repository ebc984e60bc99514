// The application's life on WebView2: COM, the browsing-data folder, the
// default icon and the one message loop of the main thread.
#include <objbase.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

#include "../src/backend.hpp"
#include "../src/data_folder.hpp"
#include "app_state.hpp"
#include "dpi_win.hpp"
#include "icon_win.hpp"
#include "local_path.hpp"
#include "packaged_webview2.hpp"
#include "shell/report.hpp"
#include "utf16.hpp"
#include "win_error.hpp"

namespace shell {

const Context& App::context() const { return state_.context; }

namespace backend {
namespace {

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

// The user's local application-data folder: %LOCALAPPDATA% when it is an
// absolute path, else the folder the system knows by that role.
Result<std::wstring> local_app_data() {
  if (const wchar_t* value = _wgetenv(L"LOCALAPPDATA"); value != nullptr && value[0] != L'\0') {
    if (webview2::is_absolute_path(value)) {
      return std::wstring{value};
    }
  }
  PWSTR known = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known);
  std::wstring path{known != nullptr ? known : L""};
  CoTaskMemFree(known);
  if (FAILED(found) || path.empty()) {
    return fail("the user's local application-data folder is unknown: " +
                webview2::hresult_text(found));
  }
  return path;
}

Result<std::wstring> browsing_data_folder(const std::string& identifier) {
  auto root = local_app_data();
  if (!root) {
    return std::unexpected(root.error());
  }
  if (auto named = data_folder::check_identifier(identifier); !named) {
    return std::unexpected(named.error());
  }
  std::wstring path = webview2::join_path(*root, webview2::to_utf16(identifier));
  const int made = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) {
    return fail("cannot create the browsing-data folder \"" + webview2::to_utf8(path) +
                "\": " + webview2::win32_error_text(static_cast<DWORD>(made)));
  }
  return path;
}

void close_all(AppState& state) {
  while (!state.windows.empty()) {
    auto first = state.windows.begin();
    if (first->second->hwnd != nullptr) {
      DestroyWindow(first->second->hwnd);  // WM_DESTROY forgets the window
    } else {
      state.windows.erase(first);
    }
  }
}

std::unexpected<RunError> cannot_start(Error error) {
  return std::unexpected(RunError{.error = std::move(error)});
}

}  // namespace

Result<> wait_for(const bool& done, std::string_view what) {
  MSG message{};
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The outer loop must still see the quit.
      PostQuitMessage(static_cast<int>(message.wParam));
      return fail("the application was closed while waiting for " + std::string{what});
    }
    if (got == -1) {
      return fail("the message loop failed while waiting for " + std::string{what} + ": " +
                  webview2::win32_error_text(GetLastError()));
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

std::expected<void, RunError> run(Context context, SetupHook hook) {
  // The client is often started from a downloads folder: libraries that the
  // system loads on our behalf later must come from the system folder, never
  // from beside the executable.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  const Apartment apartment;
  if (FAILED(apartment.result())) {
    return cannot_start(Error{"COM cannot start on the main thread: " +
                              webview2::hresult_text(apartment.result())});
  }
  webview2::enable_per_monitor_dpi();

  AppState state;
  state.context = std::move(context);
  state.hook = hook;
  auto folder = browsing_data_folder(state.context.config.identifier);
  if (!folder) {
    return cannot_start(folder.error());
  }
  state.data_folder = *std::move(folder);
  if (state.context.default_window_icon) {
    auto icon = webview2::make_icon(*state.context.default_window_icon);
    if (!icon) {
      return cannot_start(icon.error());
    }
    state.default_icon = *icon;
  }
  if (state.context.assets) {
    App app{state};
    // The context holds the provider as const; its set-up is the one call
    // that may change it, made once before any request.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): that one call
    const_cast<AssetProvider&>(*state.context.assets).setup(app);
  }

  // The loop is ready once this thread has a message queue.
  MSG message{};
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  std::optional<Error> setup_error;
  {
    App app{state};
    if (auto set_up = state.hook(app); !set_up) {
      report_setup_failure(set_up.error());
      setup_error = set_up.error();
    }
  }
  // A hook that opened no window leaves nothing that could ever end the loop.
  if (!setup_error && !state.windows.empty()) {
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  close_all(state);
  if (state.default_icon != nullptr) {
    DestroyIcon(state.default_icon);
  }
  if (setup_error) {
    return std::unexpected(RunError{.setup_failed = true, .error = *setup_error});
  }
  return {};
}

std::string_view app_origin() { return kAppOrigin; }

}  // namespace backend
}  // namespace shell
