// The WebView2 environment every window shares: found, loaded and created
// once, with the application's browsing-data folder.
#pragma once

#include "app_state.hpp"

namespace shell::backend {

/// The message the start-up report gives when no runtime is installed.
inline constexpr std::string_view kRuntimeMissing =
    "the Microsoft Edge WebView2 Runtime is not installed";

/// Creates the environment unless it exists. When no runtime is installed,
/// shows the shell's dialog about it first and fails once it is dismissed.
Result<> ensure_environment(AppState& state);

}  // namespace shell::backend
