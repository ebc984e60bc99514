#include "recovery.hpp"

#include <cstdio>
#include <string>

#include "com/handler.hpp"
#include "win/error.hpp"
#include "window.hpp"

namespace shell::backend {
namespace {

void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

HRESULT on_process_failed(WindowState& window, webview2::com::WebView* sender,
                          webview2::com::ProcessFailedArgs* args) {
  int kind = -1;
  if (FAILED(args->lpVtbl->get_ProcessFailedKind(args, &kind))) {
    return S_OK;
  }
  ProcessFailure failure{};
  switch (kind) {
    case webview2::com::kRenderProcessExited:
      failure = ProcessFailure::page_ended;
      break;
    case webview2::com::kRenderProcessUnresponsive:
      failure = ProcessFailure::page_unresponsive;
      break;
    case webview2::com::kBrowserProcessExited:
      failure = ProcessFailure::browser_ended;
      break;
    default:
      // Other helpers (GPU, utility, a frame's renderer) are restarted by the
      // runtime itself, and the page goes on.
      return S_OK;
  }
  switch (window.recovery.decide(failure, RecoveryRule::Clock::now())) {
    case Recovery::reload:
      return sender->lpVtbl->Reload(sender);
    case Recovery::remake:
      // Not from inside the dead web view's own event: once it has returned.
      if (window.hwnd != nullptr) {
        window.browser_failed = true;
        PostMessageW(window.hwnd, kRemakeMessage, 0, 0);
      }
      return S_OK;
    case Recovery::report_unresponsive:
      say(unresponsive_report(window.label));
      return S_OK;
    case Recovery::give_up:
      say(recovery_spent_report(window.label));
      return S_OK;
    case Recovery::nothing:
      return S_OK;
  }
  return S_OK;
}

}  // namespace

Result<> watch_processes(WindowState& window) {
  webview2::com::WebView* view = window.view.get();
  // The window outlives the handler: closing the controller lets go of it.
  WindowState* owner = &window;
  auto failed = webview2::com::ProcessFailed::make(
      [owner](webview2::com::WebView* sender, webview2::com::ProcessFailedArgs* args) {
        return on_process_failed(*owner, sender, args);
      });
  webview2::com::EventToken token{};
  if (const HRESULT added = view->lpVtbl->add_ProcessFailed(view, failed->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label +
                "\": process failures cannot be watched: " + webview2::win::hresult_text(added));
  }
  return {};
}

}  // namespace shell::backend
