// The configuration values the shell reads.
#pragma once

#include <shell/context.hpp>
#include <string_view>

namespace dromik {

/// The client's configuration: identity, `version_text`, the policy that
/// admits `service_origin`, frontend directory and packaging icons; every
/// other setting keeps the shell's default.
shell::Config configuration_values(std::string_view service_origin, std::string_view version_text);

}  // namespace dromik
