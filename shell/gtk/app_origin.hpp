// The origin at which the WebKitGTK backend serves the packaged content.
#pragma once

#include <string_view>

namespace shell::backend {

/// The scheme of the application's own origin.
inline constexpr std::string_view kAppScheme = "app";
/// The application's own origin.
inline constexpr std::string_view kAppOrigin = "app://localhost";

}  // namespace shell::backend
