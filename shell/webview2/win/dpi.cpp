/*
 * Wraps the DPI functions of user32.dll, each looked up by name on every call, with an older way
 * to go on where one is absent. The DPI from window_dpi is what frame_insets expects.
 */
#include "win/dpi.hpp"

namespace shell::webview2::win {
namespace {

// Looked up at run time: the exe must still start (and say what is missing)
// on systems older than these functions.
template <class Fn>
Fn user32_function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

using SetAwarenessFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using DpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

}  // namespace

// Has to run before the first window is created, as the awareness is settled by then. Without the
// function it does nothing.
void enable_per_monitor_dpi() {
  if (auto set = user32_function<SetAwarenessFn>("SetProcessDpiAwarenessContext")) {
    set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  }
}

unsigned window_dpi(HWND window) {
  if (auto for_window = user32_function<DpiForWindowFn>("GetDpiForWindow")) {
    // Zero means the window handle was not valid; the screen's DPI then serves instead.
    if (const UINT dpi = for_window(window); dpi != 0) {
      return dpi;
    }
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) {
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? static_cast<unsigned>(dpi) : kBaseDpi;
}

FrameInsets frame_insets(DWORD style, DWORD ex_style, unsigned dpi) {
  RECT rect{0, 0, 0, 0};
  auto adjust = user32_function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  // The older function takes no DPI and measures the frame at the system's. FALSE means a window
  // without a menu bar.
  const BOOL adjusted = adjust != nullptr ? adjust(&rect, style, FALSE, ex_style, dpi)
                                          : AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  if (!adjusted) {
    return {};
  }
  // The empty rectangle grows outwards, so left and top turn negative: (-8, -31, 8, 8) becomes
  // insets of 8, 31, 8 and 8.
  return {.left = -rect.left, .top = -rect.top, .right = rect.right, .bottom = rect.bottom};
}

}  // namespace shell::webview2::win
