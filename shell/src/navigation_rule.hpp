// The rule every navigation of a web view meets, whatever the engine.
#pragma once

#include <string_view>

#include "shell/window.hpp"

namespace shell {

/// Whether `filter` lets a navigation to `address` go ahead. No filter lets
/// everything pass; an address the URL parser rejects cannot be checked and is refused.
bool navigation_allowed(const NavigationFilter& filter, std::string_view address);

}  // namespace shell
