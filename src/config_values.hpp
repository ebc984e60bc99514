// The configuration values of the application record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dromik {

/// The record's configuration values. The shell reads the product name, the
/// identifier and the policy (see app_record.hpp).
struct ConfigValues {
  std::string product_name;
  std::string version;
  /// Reverse-domain application identifier; names the browsing-data folder.
  std::string identifier;
  /// Content security policy for documents of the packaged content.
  std::string content_security_policy;
  /// The frontend directory, relative to the project root.
  std::string frontend_dist;
  /// Icons handed to packaging tools, relative to the project root.
  std::vector<std::string> bundle_icons;
};

/// The client's configuration: identity, `version_text`, the policy that
/// admits `service_origin`, frontend directory and packaging icons; every
/// other setting keeps the shell's default.
ConfigValues configuration_values(std::string_view service_origin, std::string_view version_text);

}  // namespace dromik
