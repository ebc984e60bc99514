// The shell's own script for every page: window.__shell and drag regions.
#pragma once

#include <string_view>

namespace shell {

/// The page script's source, embedded when the shell is built.
std::string_view page_script();

}  // namespace shell
