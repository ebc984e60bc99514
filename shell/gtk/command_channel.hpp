// The command channel of a WebKitGTK web view.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/context.hpp"
#include "shell/result.hpp"

namespace shell::backend {

/// Gives every page of `view`'s top frame the document scripts and a relay to
/// the native handler, which decides each call by the context's authority for
/// the window and web view labelled `label`. `context` must outlive the view.
Result<> attach_command_channel(WebKitWebView* view, const Context& context, const std::string& label);

}  // namespace shell::backend
