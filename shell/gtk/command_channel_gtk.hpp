// The command channel of a WebKitGTK web view.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/authority.hpp"

namespace shell::backend {

/// Gives every page of `view`'s top frame the page script and a relay to the
/// native handler, which decides each call by `authority` for the window and
/// web view labelled `label`. `authority` must outlive the view.
void attach_command_channel(WebKitWebView* view, const Authority& authority, const std::string& label);

}  // namespace shell::backend
