// Serves the packaged content at the application's own origin through the
// web view's resource requests.
#pragma once

#include <string_view>

#include "app_state.hpp"

namespace shell::backend {

/// The application's own origin. An https origin under "localhost" never
/// reaches the network, and its pages are secure contexts.
inline constexpr std::string_view kAppOrigin = "https://app.localhost";

/// Answers the web view's requests for the application's own origin.
Result<> serve_packaged(AppState& state, WindowState& window);

}  // namespace shell::backend
