/*
 * Scales client sizes by DPI, then adds the frame, which is already in physical pixels.
 */
#include "win/sizing.hpp"

#include <cmath>

namespace shell::webview2::win {

int physical_pixels(double logical, unsigned dpi) {
  // At 144 DPI, 101 logical pixels make 151.5, rounded to 152.
  return static_cast<int>(std::lround(logical * dpi / kBaseDpi));
}

PixelSize outer_size(double width, double height, unsigned dpi, const FrameInsets& frame) {
  return {physical_pixels(width, dpi) + frame.left + frame.right,
          physical_pixels(height, dpi) + frame.top + frame.bottom};
}

}  // namespace shell::webview2::win
