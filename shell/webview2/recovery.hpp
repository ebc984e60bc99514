// Keeps a window's web view alive when the runtime's processes fail, by the
// shell's one recovery rule: a renderer that exited is reloaded, one that
// stopped answering is reported once and left to the runtime, and after the
// browser process exited the window is woken to make its web view again.
#pragma once

#include "window.hpp"

namespace shell::backend {


/// Listens for the web view's process failures.
Result<> watch_processes(WindowState& window);

}  // namespace shell::backend
