// From the logical sizes a window is built with to the outer sizes Windows
// wants: scaled by the monitor's DPI, then grown by the frame.
#pragma once

namespace shell::webview2::win {

/// The DPI at which one logical pixel is one physical pixel.
inline constexpr unsigned kBaseDpi = 96;

/// A size in physical pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

/// How far the frame reaches beyond the client area on each side, in physical
/// pixels (what AdjustWindowRectEx adds to an empty rectangle).
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

/// `logical` pixels at `dpi`, rounded to the nearest physical pixel.
int physical_pixels(double logical, unsigned dpi);

/// The window's outer size for a client area of `width` x `height` logical
/// pixels on a monitor of `dpi`, with `frame` measured at that DPI.
PixelSize outer_size(double width, double height, unsigned dpi, const FrameInsets& frame);

}  // namespace shell::webview2::win
