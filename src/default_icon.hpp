// The default window icon, for every window that sets none.
#pragma once

#include <shell/context.hpp>

namespace dromik {

/// The 16-pixel image of the icon group, decoded to RGBA at build time and
/// referenced where it lies in the program's static data.
shell::Icon default_window_icon();

}  // namespace dromik
