#include "context.hpp"

#include <memory>
#include <utility>

#include "command_grant.hpp"
#include "config_values.hpp"
#include "default_icon.hpp"
#include "package_info.hpp"
#include "packaged_content.hpp"
#include "static_assets.hpp"

namespace dromik {

shell::Result<shell::Context> assemble_context(std::string_view service_origin,
                                               std::string_view version_text) {
  shell::Context context;

  // 1. The configuration values.
  context.config = configuration_values(service_origin, version_text);

  // 2. The package information. The version text is parsed at every start,
  //    so a build with a bad text fails here rather than run half-described.
  auto package = make_package_info(context.config.product_name, context.config.version);
  if (!package) return std::unexpected(std::move(package.error()));

  // 3. The permission authority, from the shell's catalogue and the empty
  //    command grant.
  auto authority = permission_authority();
  if (!authority) return std::unexpected(std::move(authority.error()));

  // 4. The record.
  context.assets = std::make_shared<const StaticAssets>(packaged_content(), global_csp_hashes());
  context.default_window_icon = default_window_icon();
  context.app_icon = std::nullopt;
  context.package = *std::move(package);
  context.pattern = shell::Pattern::plain;
  context.authority = *std::move(authority);
  context.global_scripts = {};
  return context;
}

}  // namespace dromik
