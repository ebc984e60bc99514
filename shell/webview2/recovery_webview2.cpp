#include "recovery_webview2.hpp"

#include <cstdio>
#include <string>

#include "com_handler.hpp"
#include "win_error.hpp"

namespace shell::backend {
namespace {

void report(const WindowState& window, const std::string& text) {
  std::fprintf(stderr, "error in window \"%s\": %s\n", window.label.c_str(), text.c_str());
  std::fflush(stderr);
}

HRESULT on_process_failed(WindowState& window, webview2::WebView* sender,
                          webview2::ProcessFailedArgs* args) {
  int kind = -1;
  if (FAILED(args->lpVtbl->get_ProcessFailedKind(args, &kind))) {
    return S_OK;
  }
  switch (kind) {
    case webview2::kRenderProcessExited:
    case webview2::kRenderProcessUnresponsive:
      return sender->lpVtbl->Reload(sender);
    case webview2::kBrowserProcessExited:
      // Not from inside the dead web view's own event: once it has returned.
      if (window.hwnd != nullptr) {
        window.browser_failed = true;
        PostMessageW(window.hwnd, kRemakeMessage, 0, 0);
      }
      return S_OK;
    default:
      // Other helpers (GPU, utility, a frame's renderer) are restarted by the
      // runtime itself, and the page goes on.
      return S_OK;
  }
}

}  // namespace

Result<> watch_processes(WindowState& window) {
  webview2::WebView* view = window.view.get();
  // The window outlives the handler: closing the controller lets go of it.
  WindowState* owner = &window;
  auto failed = webview2::ProcessFailed::make(
      [owner](webview2::WebView* sender, webview2::ProcessFailedArgs* args) {
        return on_process_failed(*owner, sender, args);
      });
  webview2::EventToken token{};
  if (const HRESULT added = view->lpVtbl->add_ProcessFailed(view, failed->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label +
                "\": process failures cannot be watched: " + webview2::hresult_text(added));
  }
  return {};
}

void remake_web_view(WindowState& window) {
  if (!window.browser_failed || window.hwnd == nullptr) {
    return;
  }
  window.browser_failed = false;
  if (window.remade >= kWebViewRemakes) {
    report(window, "the WebView2 browser process failed again after the web view was made " +
                       std::to_string(kWebViewRemakes) +
                       " times; the window stays open for you to close");
    return;
  }
  ++window.remade;
  if (webview2::Controller* controller = window.controller.get()) {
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
  if (auto opened = open_web_view(window); !opened) {
    report(window, opened.error().text);
  }
}

}  // namespace shell::backend
