// The application context that the client hands to the shell.
#pragma once

#include <shell/context.hpp>
#include <shell/result.hpp>
#include <string_view>

namespace dromik {

/// Assembles the whole, immutable application context from the compiled-in
/// values, with a policy that admits `service_origin` ("https://" host
/// [":" port]); fails only when `version_text` is not a semantic version.
shell::Result<shell::Context> assemble_context(std::string_view service_origin,
                                               std::string_view version_text);

}  // namespace dromik
