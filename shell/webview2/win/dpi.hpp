// The monitor's scale and the frame's thickness, on every Windows version:
// per-monitor DPI where the system has it, the system DPI where it has not.
#pragma once

#include <windows.h>

#include "win/sizing.hpp"

namespace shell::webview2::win {

/// Makes the process aware of each monitor's DPI, so that windows are sized
/// in physical pixels rather than stretched by the system.
void enable_per_monitor_dpi();

/// The DPI of the monitor that `window` is on.
unsigned window_dpi(HWND window);

/// The frame of a window of these styles at `dpi`.
FrameInsets frame_insets(DWORD style, DWORD ex_style, unsigned dpi);

}  // namespace shell::webview2::win
