// A window icon from the RGBA pixels the application context carries.
#pragma once

#include <windows.h>

#include "shell/context.hpp"
#include "shell/result.hpp"

namespace shell::webview2::win {

/// An icon of the pixels of an image that check_icon has passed (icon_check.hpp);
/// the caller destroys it with DestroyIcon.
Result<HICON> make_icon(const Icon& icon);

}  // namespace shell::webview2::win
