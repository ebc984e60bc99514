#include "command_grant.hpp"

namespace dromik {

shell::CommandGrant command_grant() {
  // The service's pages run as ordinary web pages: whatever they need of the
  // machine they reach over the network, through the bridge.
  return shell::CommandGrant{.check_app_commands = false, .allowed = {}, .denied = {},
                             .command_scopes = {}, .global_scopes = {}};
}

shell::Result<shell::Authority> permission_authority() {
  return shell::Authority::make(shell::Catalogue::shell(), command_grant());
}

}  // namespace dromik
