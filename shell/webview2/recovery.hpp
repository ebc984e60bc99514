// Keeps a window's web view alive when the runtime's processes fail, by the
// shell's one recovery rule: a renderer that exited is reloaded, one that
// stopped answering is reported once and left to the runtime, and after the
// browser process exited the window makes its web view again. The reports
// only mark the window and wake it; it recovers once they have returned, so
// that one failure announced by several reports counts once.
#pragma once

#include "window.hpp"

namespace shell::backend {

/// Listens for the web view's process failures.
Result<> watch_processes(WindowState& window);

/// What the window is to do, woken by kRecoverMessage: reload the page here,
/// say that recovery has given up, or answer `Recovery::remake`, which the
/// window carries out itself.
Recovery recover(WindowState& window);

}  // namespace shell::backend
