// The origin at which the WebView2 backend serves the packaged content.
#pragma once

#include <string_view>

namespace shell::backend {

/// The application's own origin. An https origin under "localhost" never
/// reaches the network, and its pages are secure contexts.
inline constexpr std::string_view kAppOrigin = "https://app.localhost";

}  // namespace shell::backend
