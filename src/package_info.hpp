// The package information that the shell keeps for the application.
#pragma once

#include <string_view>

#include <shell/context.hpp>
#include <shell/result.hpp>

namespace dromik {

/// Who made the client, as the package information names them.
inline constexpr std::string_view kAuthors = "Dromik";
/// The one-line description of the package.
inline constexpr std::string_view kDescription = "Dromik desktop client";
/// The name of the package for packaging tools.
inline constexpr std::string_view kPackageName = "dromik-desktop";

/// The package information for `product_name` at `version_text`; an error
/// when the text is not a semantic version.
shell::Result<shell::PackageInfo> make_package_info(std::string_view product_name,
                                                    std::string_view version_text);

}  // namespace dromik
