// The main window's fixed settings.
#pragma once

#include <string_view>

namespace dromik::main_window {

/// The label of the window and of its web view.
inline constexpr std::string_view kLabel = "main";
/// The title, kept whatever the page calls itself.
inline constexpr std::string_view kTitle = "Dromik";
/// The client area at start, in logical pixels.
inline constexpr double kWidth = 1440;
inline constexpr double kHeight = 960;
/// The smallest client area the user can resize to, in logical pixels.
inline constexpr double kMinWidth = 1024;
inline constexpr double kMinHeight = 720;

}  // namespace dromik::main_window
