// The engine's share of an application's life on WebView2: COM, the
// browsing-data folder, the default icon and the one message loop of the
// main thread.
#include <objbase.h>
#include <shlobj.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <string>

#include "app_state.hpp"
#include "backend.hpp"
#include "data_folder.hpp"
#include "packaged_requests.hpp"
#include "win/dpi.hpp"
#include "win/error.hpp"
#include "win/icon.hpp"
#include "win/local_path.hpp"
#include "win/utf16.hpp"

namespace shell {

const Context& App::context() const { return state_.context; }

namespace backend {
namespace {

// The user's local application-data folder: %LOCALAPPDATA% when it is an
// absolute path, else the folder the system knows by that role.
Result<std::wstring> local_app_data() {
  if (const wchar_t* value = _wgetenv(L"LOCALAPPDATA"); value != nullptr && value[0] != L'\0') {
    if (webview2::win::is_absolute_path(value)) {
      return std::wstring{value};
    }
  }
  PWSTR known = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known);
  std::wstring path{known != nullptr ? known : L""};
  CoTaskMemFree(known);
  if (FAILED(found) || path.empty()) {
    return fail("the user's local application-data folder is unknown: " +
                webview2::win::hresult_text(found));
  }
  return path;
}

}  // namespace

Result<> make_data_folder(AppState& state) {
  auto root = local_app_data();
  if (!root) {
    return std::unexpected(root.error());
  }
  const std::string& identifier = state.context.config.identifier;
  if (auto named = data_folder::check_identifier(identifier); !named) {
    return std::unexpected(named.error());
  }
  std::wstring path = webview2::win::join_path(*root, webview2::win::to_utf16(identifier));
  const int made = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) {
    return fail("cannot create the browsing-data folder \"" + webview2::win::to_utf8(path) +
                "\": " + webview2::win::win32_error_text(static_cast<DWORD>(made)));
  }
  state.data_folder = std::move(path);
  return {};
}

namespace {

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

}  // namespace

Result<State> start(Context context) {
  // The client is often started from a downloads folder: libraries that the
  // system loads on our behalf later must come from the system folder, never
  // from beside the executable.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  auto state = std::make_shared<AppState>();
  if (FAILED(state->apartment.result())) {
    return fail("COM cannot start on the main thread: " +
                webview2::win::hresult_text(state->apartment.result()));
  }
  webview2::win::enable_per_monitor_dpi();
  state->context = std::move(context);
  return state;
}

Result<> set_default_icon(AppState& state, const Icon& icon) {
  auto made = webview2::win::make_icon(icon);
  if (!made) {
    return std::unexpected(made.error());
  }
  state.default_icon = *made;
  return {};
}

// The environment, made with the first window, is the session: it reads the
// folder then.
void open_session(AppState&) {}

void run_loop(AppState&, const std::function<bool()>& ready) {
  // The loop is ready once this thread has a message queue.
  MSG message{};
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  if (!ready()) {
    return;
  }
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void quit(AppState&) { PostQuitMessage(0); }

void finish(AppState& state) {
  close_all(state);
  if (state.default_icon != nullptr) {
    DestroyIcon(state.default_icon);
    state.default_icon = nullptr;
  }
}

std::string_view app_origin() { return kAppOrigin; }

}  // namespace backend
}  // namespace shell
