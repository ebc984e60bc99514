#include "default_icon.hpp"

#include <cstddef>
#include <cstdint>

namespace dromik {
namespace {

constexpr std::uint32_t kSide = 16;

// Decoded from icons/16x16.png by the build, so the window icon and the
// executable's icon group cannot drift apart.
constexpr std::uint8_t kPixels[] = {
#include <dromik/default_icon_rgba.inc>
};
static_assert(sizeof kPixels == std::size_t{kSide} * kSide * 4, "the 16-pixel icon must decode to 16x16 RGBA");

}  // namespace

shell::Icon default_window_icon() {
  return shell::Icon{.rgba = kPixels, .width = kSide, .height = kSide};
}

}  // namespace dromik
