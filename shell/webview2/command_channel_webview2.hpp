// The command channel of a WebView2 window: the page script and its relay at
// every top document, and the handler of the messages they post.
#pragma once

#include "app_state.hpp"
#include "shell/authority.hpp"

namespace shell::backend {

/// Gives the window's top documents window.__shell and answers their calls,
/// each decided by `authority`, which must outlive the web view.
Result<> attach_command_channel(WindowState& window, const Authority& authority);

}  // namespace shell::backend
