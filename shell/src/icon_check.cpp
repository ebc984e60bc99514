/*
 * Checks an icon's sides first, then that its byte count matches them.
 */
#include "icon_check.hpp"

#include <cstddef>
#include <string>

namespace shell {

Result<> check_icon(const Icon& icon) {
  const std::string size = std::to_string(icon.width) + " x " + std::to_string(icon.height);
  if (icon.width == 0 || icon.height == 0 || icon.width > kLargestIconSide || icon.height > kLargestIconSide) {
    return fail("the default window icon is " + size + " pixels: each side must be 1 to " +
                std::to_string(kLargestIconSide));
  }
  // The sides are bounded by now, so the product is at most 256 * 256 * 4 = 262144 and cannot
  // overflow.
  const std::size_t expected = std::size_t{icon.width} * icon.height * 4;
  if (icon.rgba.size() != expected) {
    return fail("the default window icon has " + std::to_string(icon.rgba.size()) + " bytes, not the " +
                std::to_string(expected) + " of a " + size + " RGBA image");
  }
  return {};
}

}  // namespace shell
