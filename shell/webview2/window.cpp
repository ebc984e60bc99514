// A native window whose client area is a web view.
#include <cstdio>
#include <memory>
#include <string>

#include "app_state.hpp"
#include "backend.hpp"
#include "certificate_errors.hpp"
#include "com/handler.hpp"
#include "command_channel.hpp"
#include "creation_failure.hpp"
#include "environment.hpp"
#include "life_cycle.hpp"
#include "navigation.hpp"
#include "packaged_requests.hpp"
#include "page_close.hpp"
#include "recovery.hpp"
#include "wait.hpp"
#include "win/dpi.hpp"
#include "win/error.hpp"
#include "win/utf16.hpp"
#include "window.hpp"

namespace shell::backend {
namespace {

using webview2::com::ComPtr;

constexpr wchar_t kWindowClass[] = L"shell.webview2.window";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;

WindowState* state_of(HWND hwnd) {
  return reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void fit_web_view(WindowState& window, WPARAM kind) {
  webview2::com::Controller* controller = live_controller(window);
  if (controller == nullptr) {
    return;
  }
  // A minimised window hides its web view, which lets the runtime throttle it.
  if (kind == SIZE_MINIMIZED) {
    controller->lpVtbl->put_IsVisible(controller, FALSE);
    return;
  }
  RECT client{};
  GetClientRect(window.hwnd, &client);
  controller->lpVtbl->put_IsVisible(controller, TRUE);
  controller->lpVtbl->put_Bounds(controller, client);
}

/// Lets go of a window that has closed: its state goes, and the application
/// ends with its last window.
void forget(WindowState& window) {
  AppState& app = *window.app;
  // The key must outlive the erase, which destroys `window`.
  const std::string label = window.label;
  app.windows.erase(label);
  life_cycle::window_closed(app);
}

void closed(HWND hwnd, WindowState& window) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  window.hwnd = nullptr;
  // Close lets go of every handler, which breaks the cycles between them
  // and the web view.
  if (webview2::com::Controller* controller = window.controller.get()) {
    controller->lpVtbl->Close(controller);
  }
  // A wait for a web view refers to the window: it ends now, and whoever
  // waited lets go of the window.
  if (window.building || window.remaking) {
    return;
  }
  forget(window);
}

Result<> open_web_view(WindowState& window);

/// Gives the web view focus, however the system routed it to the window.
void focus_web_view(const WindowState& window) {
  if (webview2::com::Controller* controller = live_controller(window)) {
    controller->lpVtbl->MoveFocus(controller, webview2::com::kMoveFocusProgrammatic);
  }
}

/// Wakes the window again for a failure reported while its web view was being
/// made, which waited for the making to end.
void recover_later(const WindowState& window) {
  if (window.hwnd != nullptr && (window.browser_gone || window.page_gone)) {
    PostMessageW(window.hwnd, kRecoverMessage, 0, 0);
  }
}

/// Makes the web view again after its browser process failed, in the same
/// window on its start address, once the recovery rule has allowed it.
void remake_web_view(WindowState& window) {
  // The dead controller is only closed: the runtime closed it already.
  if (webview2::com::Controller* controller = window.controller.get()) {
    controller->lpVtbl->Close(controller);
  }
  window.view.reset();
  window.controller.reset();
  // The environment died with its browser process; another window may have
  // made a new one already.
  AppState& app = *window.app;
  if (app.environment.get() == window.environment.get()) {
    app.environment.reset();
  }
  window.environment.reset();
  window.browser_gone = false;
  window.page_gone = false;
  window.remaking = true;
  auto opened = open_web_view(window);
  window.remaking = false;
  if (window.hwnd == nullptr) {
    forget(window);  // closed by its user meanwhile: a close like any other
    return;
  }
  if (!opened) {
    std::fprintf(stderr, "error in window \"%s\": %s\n", window.label.c_str(),
                 opened.error().text.c_str());
    std::fflush(stderr);
  }
  recover_later(window);
}

LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  WindowState* window = state_of(hwnd);
  if (window == nullptr) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  switch (message) {
    case WM_GETMINMAXINFO:
      if (window->min_width && window->min_height) {
        const unsigned dpi = webview2::win::window_dpi(hwnd);
        const auto least = webview2::win::outer_size(*window->min_width, *window->min_height, dpi,
                                                webview2::win::frame_insets(kStyle, kExStyle, dpi));
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize = POINT{least.width, least.height};
      }
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      fit_web_view(*window, wparam);
      return 0;
    case WM_ACTIVATE:
      // On Alt+Tab or from the taskbar the system may hand focus straight to
      // the web view's own window, and WM_SETFOCUS never comes here: the page
      // gets focus on every activation, however focus was routed.
      if (LOWORD(wparam) != WA_INACTIVE && HIWORD(wparam) == 0 && live_controller(*window)) {
        focus_web_view(*window);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      // The window itself takes no input: keys belong to the page.
      focus_web_view(*window);
      return 0;
    case WM_MOVE:
    case WM_MOVING:
      if (webview2::com::Controller* controller = live_controller(*window)) {
        controller->lpVtbl->NotifyParentWindowPositionChanged(controller);
      }
      break;
    case kNavigateMessage:
      load_pending(*window);
      return 0;
    case kRecoverMessage:
      if (recover(*window) == Recovery::remake) {
        remake_web_view(*window);
      }
      return 0;
    case WM_DESTROY:
      closed(hwnd, *window);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // No exception may unwind into the system's code that called us.
  try {
    return handle(hwnd, message, wparam, lparam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

Result<> register_class(AppState& state) {
  if (state.window_class != 0) {
    return {};
  }
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.lpfnWndProc = &window_procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  description.lpszClassName = kWindowClass;
  // Every window of the application shows the default icon.
  description.hIcon = state.default_icon;
  description.hIconSm = state.default_icon;
  state.window_class = RegisterClassExW(&description);
  if (state.window_class == 0) {
    return fail("the window class cannot be registered: " +
                webview2::win::win32_error_text(GetLastError()));
  }
  return {};
}

// A failed creation is tried once more from a new environment, as the
// runtime's guidance advises; not when the window went, nor when the data
// folder is in use with other options, which no retry changes.
constexpr int kControllerAttempts = 2;

struct ControllerFailure {
  Error error;
  bool final = false;
};

std::expected<ComPtr<webview2::com::Controller>, ControllerFailure> try_controller(
    AppState& state, WindowState& window) {
  struct Outcome {
    bool done = false;
    HRESULT code = E_PENDING;
    ComPtr<webview2::com::Controller> controller;
  };
  auto outcome = std::make_shared<Outcome>();
  auto handler = webview2::com::ControllerCompleted::make(
      [outcome](HRESULT code, webview2::com::Controller* controller) -> HRESULT {
        outcome->code = code;
        if (SUCCEEDED(code)) {
          outcome->controller = ComPtr<webview2::com::Controller>::retain(controller);
        }
        outcome->done = true;
        return S_OK;
      });
  webview2::com::Environment* environment = state.environment.get();
  const HRESULT started = environment->lpVtbl->CreateCoreWebView2Controller(
      environment, window.hwnd, handler->as_interface());
  if (FAILED(started)) {
    outcome->code = started;
  } else if (auto waited = wait_for(outcome->done, "the web view", &window.hwnd); !waited) {
    return std::unexpected(ControllerFailure{.error = waited.error(), .final = true});
  }
  if (window.hwnd == nullptr) {
    return std::unexpected(ControllerFailure{
        .error = Error{"window \"" + window.label + "\" was closed before its web view was ready"},
        .final = true});
  }
  if (FAILED(outcome->code) || !outcome->controller) {
    const HRESULT code = FAILED(outcome->code) ? outcome->code : E_POINTER;
    std::string text = "window \"" + window.label +
                       "\": the web view cannot be created: " + webview2::win::hresult_text(code);
    return std::unexpected(ControllerFailure{
        .error = Error{with_advice(std::move(text), code, state.context.config.product_name,
                                   webview2::win::to_utf8(state.data_folder))},
        .final = code == E_ABORT || code == kDataFolderInUse});
  }
  return std::move(outcome->controller);
}

Result<ComPtr<webview2::com::Controller>> create_controller(WindowState& window) {
  AppState& state = *window.app;
  ControllerFailure failure;
  for (int attempt = 0; attempt < kControllerAttempts; ++attempt) {
    if (auto environment = ensure_environment(state); !environment) {
      return std::unexpected(environment.error());
    }
    if (window.hwnd == nullptr) {
      return fail("window \"" + window.label + "\" was closed before its web view was ready");
    }
    auto made = try_controller(state, window);
    if (made) {
      window.environment = ComPtr<webview2::com::Environment>::retain(state.environment.get());
      return *std::move(made);
    }
    failure = std::move(made.error());
    if (failure.final) {
      break;
    }
    state.environment.reset();
  }
  return std::unexpected(failure.error);
}

Result<> configure(WindowState& window) {
  webview2::com::WebView* view = window.view.get();
  ComPtr<webview2::com::Settings> settings;
  if (const HRESULT got = view->lpVtbl->get_Settings(view, settings.put()); FAILED(got)) {
    return fail("window \"" + window.label +
                "\": the web view's settings cannot be read: " + webview2::win::hresult_text(got));
  }
#ifdef NDEBUG
  settings->lpVtbl->put_AreDevToolsEnabled(settings.get(), FALSE);
#else
  settings->lpVtbl->put_AreDevToolsEnabled(settings.get(), TRUE);
#endif
  return attach_command_channel(window, window.app->context);
}

Result<> open_web_view(WindowState& window) {
  auto controller = create_controller(window);
  if (!controller) {
    return std::unexpected(controller.error());
  }
  window.controller = *std::move(controller);
  webview2::com::Controller* raw = window.controller.get();
  if (const HRESULT got = raw->lpVtbl->get_CoreWebView2(raw, window.view.put()); FAILED(got)) {
    return fail("window \"" + window.label +
                "\": the web view cannot be reached: " + webview2::win::hresult_text(got));
  }
  if (auto configured = configure(window); !configured) {
    return configured;
  }
  if (auto guarded = guard_navigation(window, window.filter); !guarded) {
    return guarded;
  }
  if (auto refused = refuse_certificate_errors(window); !refused) {
    return refused;
  }
  if (auto served = serve_packaged(*window.app, window); !served) {
    return served;
  }
  if (auto watched = watch_processes(window); !watched) {
    return watched;
  }
  if (auto kept = keep_window_on_page_close(window); !kept) {
    return kept;
  }
  fit_web_view(window, IsIconic(window.hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED);
  if (GetFocus() == window.hwnd) {
    focus_web_view(window);
  }
  webview2::com::WebView* view = window.view.get();
  if (const HRESULT went = view->lpVtbl->Navigate(view, window.start.c_str()); FAILED(went)) {
    return fail("window \"" + window.label + "\": cannot load \"" +
                webview2::win::to_utf8(window.start) + "\": " + webview2::win::hresult_text(went));
  }
  return {};
}

void resize_for_monitor(HWND hwnd, const WindowSpec& spec) {
  const unsigned dpi = webview2::win::window_dpi(hwnd);
  const auto outer = webview2::win::outer_size(spec.width, spec.height, dpi,
                                          webview2::win::frame_insets(kStyle, kExStyle, dpi));
  SetWindowPos(hwnd, nullptr, 0, 0, outer.width, outer.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool has_windows(const AppState& state) { return !state.windows.empty(); }

bool has_window(const AppState& state, const std::string& label) {
  return state.windows.contains(label);
}

Result<> trust_certificate(AppState&, const WindowSpec& spec) {
  return fail("window \"" + spec.label +
              "\": this shell cannot trust an extra certificate; add it to the system's "
              "certificate store instead");
}

Result<> build_window(AppState& state, const WindowSpec& spec) {
  // Before any window shows: without a runtime there is only the dialog.
  if (auto environment = ensure_environment(state); !environment) {
    return std::unexpected(environment.error());
  }
  if (auto registered = register_class(state); !registered) {
    return std::unexpected(registered.error());
  }

  auto owned = std::make_unique<WindowState>();
  WindowState& window = *owned;
  window.app = &state;
  window.label = spec.label;
  window.min_width = spec.min_width;
  window.min_height = spec.min_height;
  window.start = webview2::win::to_utf16(spec.start.href());
  window.filter = spec.filter;

  const std::wstring title = webview2::win::to_utf16(spec.title);
  // Placed by the system, then sized once the monitor it landed on is known.
  window.hwnd = CreateWindowExW(kExStyle, kWindowClass, title.c_str(), kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                GetModuleHandleW(nullptr), &window);
  if (window.hwnd == nullptr) {
    return fail("window \"" + spec.label +
                "\" cannot be created: " + webview2::win::win32_error_text(GetLastError()));
  }
  resize_for_monitor(window.hwnd, spec);
  ShowWindow(window.hwnd, SW_SHOWDEFAULT);
  UpdateWindow(window.hwnd);

  if (auto opened = open_web_view(window); !opened) {
    if (window.hwnd == nullptr) {
      // Closed by its user while the web view was being made (a runtime's
      // cold start takes seconds): a close like any other, not a failed start.
      return {};
    }
    DestroyWindow(window.hwnd);
    return std::unexpected(opened.error());
  }
  window.building = false;
  recover_later(window);
  state.windows.emplace(spec.label, std::move(owned));
  return {};
}

}  // namespace shell::backend
