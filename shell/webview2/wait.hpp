// Waiting on the main thread for what the runtime answers later, its messages
// handled meanwhile.
#pragma once

#include <windows.h>

#include <chrono>
#include <string_view>

#include "shell/result.hpp"

namespace shell::backend {

/// Runs the message loop until `done` turns true, or until `window` (when
/// given) turns null as its window closes. Fails when the loop is told to quit
/// first; the quit is then passed on to the outer loop.
Result<> wait_for(const bool& done, std::string_view what, const HWND* window = nullptr);

/// The same, and fails once `limit` has passed without `done`.
Result<> wait_for_within(const bool& done, std::string_view what, const HWND* window,
                         std::chrono::milliseconds limit);

}  // namespace shell::backend
