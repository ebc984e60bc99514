// The package information of the application record.
#pragma once

#include <shell/result.hpp>
#include <string>
#include <string_view>

#include "semver.hpp"

namespace dromik {

/// What the record says about the package.
struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

/// Who made the client, as the package information names them.
inline constexpr std::string_view kAuthors = "Dromik";
/// The one-line description of the package.
inline constexpr std::string_view kDescription = "Dromik desktop client";
/// The name of the package for packaging tools.
inline constexpr std::string_view kPackageName = "dromik-desktop";

/// The package information for `product_name` at `version_text`; an error
/// when the text is not a semantic version.
shell::Result<PackageInfo> make_package_info(std::string_view product_name,
                                                    std::string_view version_text);

}  // namespace dromik
