// What each backend (WebKitGTK, WebView2) provides to the shell's generic part.
#pragma once

#include <expected>
#include <string_view>

#include "shell/app.hpp"
#include "shell/window.hpp"

namespace shell::backend {

/// Starts the event loop, calls `hook` once when it is ready, and returns when
/// the last window has closed.
std::expected<void, RunError> run(Context context, SetupHook hook);

/// Creates a window from a checked spec.
Result<WindowHandle> build_window(App& app, const WindowSpec& spec);

/// The scheme and host of the application's own origin, "scheme://host".
std::string_view app_origin();

}  // namespace shell::backend
