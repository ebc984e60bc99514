// The default window icon that every engine can take, checked once before the
// engine starts: its sides are bound by what a Windows icon holds, so that a
// context which starts on one engine starts on the others.
#pragma once

#include <cstdint>

#include "shell/context.hpp"
#include "shell/result.hpp"

namespace shell {

/// The largest side of a window icon: Windows' icons stop at 256 pixels.
inline constexpr std::uint32_t kLargestIconSide = 256;

/// Refuses an icon with a side of 0 or over kLargestIconSide pixels, or whose
/// bytes are not its width times its height times 4.
Result<> check_icon(const Icon& icon);

}  // namespace shell
