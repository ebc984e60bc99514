// The client's start-up hook: the main window on the service origin.
#pragma once

#include <shell/app.hpp>
#include <shell/result.hpp>

namespace dromik {

/// Builds the main window on the service origin, filtered to its host, and
/// leaves it in the shell's keeping. Fails when the service origin is not a
/// URL or the window cannot be built.
shell::Result<> set_up(shell::App& app);

}  // namespace dromik
