// The configuration values the shell reads.
#pragma once

#include <shell/context.hpp>

namespace dromik {

/// The client's configuration: identity, version text, policy, frontend
/// directory and packaging icons; every other setting keeps the shell's default.
shell::Config configuration_values();

}  // namespace dromik
