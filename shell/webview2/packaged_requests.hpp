// Serves the packaged content at the application's own origin through the
// web view's resource requests.
#pragma once

#include "app_origin.hpp"
#include "app_state.hpp"

namespace shell::backend {

/// Answers the web view's requests for the application's own origin.
Result<> serve_packaged(AppState& state, WindowState& window);

}  // namespace shell::backend
