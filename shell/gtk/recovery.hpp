// Brings a web view back when the process that renders its page ends: a
// crashed page would otherwise leave a blank window until the user restarts.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/result.hpp"

namespace shell::backend {

/// Reloads the page of `view` (the window labelled `label`) whenever its web
/// process ends unasked, and says once that it stopped answering, by the
/// shell's recovery rule: once its budget is spent it stops, says so on
/// standard error and leaves the window for the user to close.
Result<> recover_crashed_pages(WebKitWebView* view, const std::string& label);

}  // namespace shell::backend
