// The order of an application's life, the same on every engine: the checks of
// the context that do not depend on the engine (the default icon), the engine,
// the browsing-data folder, the default icon, the session, the packaged
// content, the start-up hook, the loop until the last window has gone, and
// the teardown.
#pragma once

#include <expected>

#include "shell/app.hpp"

namespace shell::life_cycle {

/// Runs the application on the calling thread until its last window has gone.
std::expected<void, RunError> run(Context context, SetupHook hook);

/// Called by a backend when a window has gone: the application ends with its last window.
void window_closed(backend::AppState& state);

}  // namespace shell::life_cycle
