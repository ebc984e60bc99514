// Waiting on the main thread for what the runtime answers later, its messages
// handled meanwhile.
#pragma once

#include <windows.h>

#include <string_view>

#include "shell/result.hpp"

namespace shell::backend {

/// Runs the message loop until `done` turns true, or until `window` (when
/// given) turns null as its window closes. Fails when the loop is told to quit
/// first; the quit is then passed on to the outer loop.
Result<> wait_for(const bool& done, std::string_view what, const HWND* window = nullptr);

}  // namespace shell::backend
