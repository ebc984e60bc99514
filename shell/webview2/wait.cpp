#include "wait.hpp"

#include <string>

#include "win/error.hpp"

namespace shell::backend {

namespace {

/// The loop of both waits; `deadline` is the id of a thread timer whose
/// message ends the wait with `late`, or 0 for none.
Result<> pump(const bool& done, std::string_view what, const HWND* window, UINT_PTR deadline,
              std::chrono::seconds late = {}) {
  MSG message{};
  while (!done && (window == nullptr || *window != nullptr)) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The outer loop must still see the quit.
      PostQuitMessage(static_cast<int>(message.wParam));
      return fail("the application was closed while waiting for " + std::string{what});
    }
    if (got == -1) {
      return fail("the message loop failed while waiting for " + std::string{what} + ": " +
                  webview2::win::win32_error_text(GetLastError()));
    }
    if (deadline != 0 && message.message == WM_TIMER && message.hwnd == nullptr &&
        message.wParam == deadline) {
      return fail(std::string{what} + " was not ready within " + std::to_string(late.count()) +
                  " seconds");
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

}  // namespace

Result<> wait_for(const bool& done, std::string_view what, const HWND* window) {
  return pump(done, what, window, 0);
}

Result<> wait_for_within(const bool& done, std::string_view what, const HWND* window,
                         std::chrono::milliseconds limit) {
  // A thread timer without a procedure: its message comes to this loop.
  const UINT_PTR deadline = SetTimer(nullptr, 0, static_cast<UINT>(limit.count()), nullptr);
  if (deadline == 0) {
    return fail("cannot time the wait for " + std::string{what} + ": " +
                webview2::win::win32_error_text(GetLastError()));
  }
  auto waited =
      pump(done, what, window, deadline, std::chrono::duration_cast<std::chrono::seconds>(limit));
  KillTimer(nullptr, deadline);
  return waited;
}

}  // namespace shell::backend
