#include "wait.hpp"

#include <string>

#include "win/error.hpp"

namespace shell::backend {

Result<> wait_for(const bool& done, std::string_view what, const HWND* window) {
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
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

}  // namespace shell::backend
