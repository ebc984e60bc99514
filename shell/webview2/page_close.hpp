// A page's window.close() leaves the window as it is: the window lives until
// its user closes it. On WebKitGTK nothing answers the engine's "close"
// signal, which does nothing by itself; here the runtime's request is
// answered and ignored, so that both engines keep the window and its page.
#pragma once

#include "window.hpp"

namespace shell::backend {

/// Takes the web view's requests to close its window, and keeps the window.
Result<> keep_window_on_page_close(WindowState& window);

}  // namespace shell::backend
