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

std::string frame_report(const std::string& label) {
  return "window \"" + label +
         "\": a frame of the page lost its process and shows an error page; the page is left "
         "as it is, so that nothing entered in it is lost, until it loads again";
}

/// Marks the window and wakes it, unless it is already woken for this.
void wake(WindowState& window, bool& mark) {
  if (mark || window.hwnd == nullptr) {
    mark = true;
    return;
  }
  mark = true;
  PostMessageW(window.hwnd, kRecoverMessage, 0, 0);
}

HRESULT on_process_failed(WindowState& window, webview2::com::WebView* sender,
                          webview2::com::ProcessFailedArgs* args) {
  // A web view already let go of has nothing more to say about this window.
  if (sender != window.view.get()) {
    return S_OK;
  }
  int kind = -1;
  if (FAILED(args->lpVtbl->get_ProcessFailedKind(args, &kind))) {
    return S_OK;
  }
  switch (kind) {
    case webview2::com::kBrowserProcessExited:
      // The runtime has closed the controller: from here on only Close.
      wake(window, window.browser_gone);
      return S_OK;
    case webview2::com::kRenderProcessExited:
      // The browser may be on its way out too, with its own report next:
      // the reload waits until this report has returned.
      wake(window, window.page_gone);
      return S_OK;
    case webview2::com::kRenderProcessUnresponsive:
      // Said again about every 15 s while the page hangs: said here once.
      if (window.recovery.decide(ProcessFailure::page_unresponsive, RecoveryRule::Clock::now()) ==
          Recovery::report_unresponsive) {
        say(unresponsive_report(window.label));
      }
      return S_OK;
    case webview2::com::kFrameRenderProcessExited:
      // The runtime leaves an error page in the frames of that process and
      // restarts nothing. Reloading the whole page would bring them back and
      // throw away what the user has entered in it, so the page stays as it
      // is; the page itself, or the user, loads it again.
      say(frame_report(window.label));
      return S_OK;
    default:
      // Other helpers (GPU, utility and the like) are restarted by the
      // runtime itself, and the page goes on.
      return S_OK;
  }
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

Recovery recover(WindowState& window) {
  if (window.hwnd == nullptr || window.building || window.remaking ||
      (!window.browser_gone && !window.page_gone)) {
    return Recovery::nothing;
  }
  // A renderer that went with its browser is part of the one failure.
  const ProcessFailure failure =
      window.browser_gone ? ProcessFailure::browser_ended : ProcessFailure::page_ended;
  window.page_gone = false;
  const Recovery decided = window.recovery.decide(failure, RecoveryRule::Clock::now());
  switch (decided) {
    case Recovery::reload:
      if (webview2::com::WebView* view = window.view.get()) {
        view->lpVtbl->Reload(view);
      }
      return Recovery::nothing;
    case Recovery::give_up:
      say(recovery_spent_report(window.label));
      return Recovery::nothing;
    default:
      return decided;
  }
}

}  // namespace shell::backend
