// Keeps a window's web view alive when the runtime's processes fail: a
// renderer that exited or hung is reloaded; after the browser process exited
// the web view is made again in the same window, a bounded number of times.
#pragma once

#include "app_state.hpp"

namespace shell::backend {

/// The window message that wakes the window to make its web view again. Its
/// parameters mean nothing: anyone may post it.
inline constexpr UINT kRemakeMessage = WM_APP + 2;

/// How often a window's web view is made again before the shell gives up,
/// reports it and leaves the window for the user to close.
inline constexpr int kWebViewRemakes = 3;

/// Listens for the web view's process failures.
Result<> watch_processes(WindowState& window);

/// Makes the web view again when its browser process has failed, unless the
/// bound is reached; otherwise does nothing.
void remake_web_view(WindowState& window);

/// Makes the window's web view in the window, on its start address. Defined
/// by the window itself.
Result<> open_web_view(WindowState& window);

}  // namespace shell::backend
