// The application context that the client hands to the shell.
#pragma once

#include <shell/context.hpp>
#include <shell/result.hpp>

namespace dromik {

/// Assembles the whole, immutable application context from the compiled-in
/// values; fails only when the build's version text is not a semantic version.
shell::Result<shell::Context> assemble_context();

}  // namespace dromik
