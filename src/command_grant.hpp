// The client's command grant: pages get no native command at all.
#pragma once

#include <shell/authority.hpp>
#include <shell/result.hpp>

namespace dromik {

/// The empty grant: no shell command for any window, web view or origin, no
/// application command checked or defined, no scope.
shell::CommandGrant command_grant();

/// The shell's permission authority over the shell's catalogue and the empty grant.
shell::Result<shell::Authority> permission_authority();

}  // namespace dromik
