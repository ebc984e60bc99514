// The shell's own script for every page: window.__shell and drag regions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/context.hpp"

namespace shell {

/// The page script's source, embedded when the shell is built.
std::string_view page_script();

/// What every backend runs in a window's top frame, in the page's own world,
/// before the document's scripts: the application's global scripts, then the
/// page script. Frames run none of them: a frame of another origin must not
/// speak for the page that embeds it.
std::vector<std::string> document_scripts(const Context& context);

}  // namespace shell
