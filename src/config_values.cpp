/*
 * Gathers the compiled-in identity, the caller's version text and a policy built from the service
 * origin into one value that owns its strings.
 */
#include "config_values.hpp"

#include <string>

#include <dromik/frontend_dist.hpp>
#include <dromik/identity.hpp>

#include "policy.hpp"

namespace dromik {

ConfigValues configuration_values(std::string_view service_origin, std::string_view version_text) {
  // The version text is copied unchecked; assemble_record passes this copy to make_package_info,
  // whose failure stops the start.
  return ConfigValues{
      .product_name = std::string(kProductName),
      .version = std::string(version_text),
      .identifier = std::string(kIdentifier),
      .content_security_policy = content_security_policy(service_origin),
      .frontend_dist = std::string(kFrontendDist),
      .bundle_icons = {kBundleIcons.begin(), kBundleIcons.end()},
  };
}

}  // namespace dromik
