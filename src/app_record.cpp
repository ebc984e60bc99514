#include "app_record.hpp"

#include <memory>
#include <utility>

#include "command_grant.hpp"
#include "default_icon.hpp"
#include "packaged_files.hpp"
#include "packaged_content_table.hpp"

namespace dromik {

shell::Result<AppRecord> assemble_record(std::string_view service_origin,
                                         std::string_view version_text) {
  AppRecord record;

  // 1. The configuration values.
  record.config = configuration_values(service_origin, version_text);

  // 2. The package information. The version text is parsed at every start,
  //    so a build with a bad text fails here rather than run half-described.
  auto package = make_package_info(record.config.product_name, record.config.version);
  if (!package) return std::unexpected(std::move(package.error()));
  record.package = *std::move(package);

  // 3. The permission authority, from the shell's catalogue and the empty
  //    command grant.
  auto authority = permission_authority();
  if (!authority) return std::unexpected(std::move(authority.error()));

  // 4. What the shell reads.
  record.context.config = shell::Config{
      .product_name = record.config.product_name,
      .identifier = record.config.identifier,
      .content_security_policy = record.config.content_security_policy,
  };
  record.context.packaged_content = std::make_shared<const PackagedContentTable>(packaged_files(), global_csp_hashes());
  record.context.default_window_icon = default_window_icon();
  record.context.authority = *std::move(authority);
  record.context.global_scripts = {};
  return record;
}

}  // namespace dromik
