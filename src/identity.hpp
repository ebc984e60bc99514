// Who the client is: the fixed values of its identity, compiled in.
#pragma once

#include <array>
#include <string_view>

namespace dromik {

/// The product name; the shell keeps a copy of it as the application's name.
inline constexpr std::string_view kProductName = "Dromik";

/// Reverse-domain application identifier. The shell names the web view's
/// browsing-data folder after it, so changing it strands users' cookies and
/// storage: keep it stable across releases.
inline constexpr std::string_view kIdentifier = "com.dromik.desktop";

/// Icons handed to packaging tools, relative to the project root.
inline constexpr std::array<std::string_view, 1> kBundleIcons = {"icons/icon.png"};

}  // namespace dromik
