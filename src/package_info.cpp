/*
 * Joins a parsed version and a copied product name to the package's fixed texts.
 */
#include "package_info.hpp"

#include <string>
#include <utility>


namespace dromik {

shell::Result<PackageInfo> make_package_info(std::string_view product_name,
                                                    std::string_view version_text) {
  auto version = parse_semantic_version(version_text);
  // For "1.2" this reads: the version text "1.2" is not a Semantic Versioning 2.0.0 version:
  // expected major.minor.patch.
  if (!version) return shell::fail("the version text " + version.error().text);
  return PackageInfo{
      .name = std::string(product_name),
      .version = *std::move(version),
      .authors = kAuthors,
      .description = kDescription,
      .package_name = kPackageName,
  };
}

}  // namespace dromik
