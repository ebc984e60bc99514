// The command channel of a WebView2 window: the document scripts and the
// relay at every top document, and the handler of the messages they post.
#pragma once

#include "shell/context.hpp"
#include "window.hpp"

namespace shell::backend {

/// Gives the window's top documents the document scripts (window.__shell
/// among them) and answers their calls, each decided by the context's
/// authority; `context` must outlive the web view.
Result<> attach_command_channel(WindowState& window, const Context& context);

}  // namespace shell::backend
