// The default window icon compiled into the program.
#include <gtest/gtest.h>

#include "default_icon.hpp"

#include <algorithm>
#include <array>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba kSlate = {0x26, 0x32, 0x3C, 0xFF};
constexpr Rgba kLightBlue = {0x38, 0xBD, 0xF8, 0xFF};

Rgba pixel(const shell::Icon& icon, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * icon.width + x) * 4;
  return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2], icon.rgba[at + 3]};
}

TEST(DefaultWindowIcon, IsSixteenSquareRgbaOfTheArtwork) {
  const shell::Icon icon = dromik::default_window_icon();
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  ASSERT_EQ(icon.rgba.size(), 1024u);

  // An opaque slate square with the light-blue letter's stem on the pixel grid.
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 0xFF) << i;
  EXPECT_EQ(pixel(icon, 0, 0), kSlate);
  EXPECT_EQ(pixel(icon, 15, 15), kSlate);
  EXPECT_EQ(pixel(icon, 4, 8), kLightBlue);
  EXPECT_EQ(pixel(icon, 7, 8), kSlate);  // the letter's counter
}

TEST(DefaultWindowIcon, IsReferencedInPlace) {
  EXPECT_EQ(dromik::default_window_icon().rgba.data(), dromik::default_window_icon().rgba.data());
}

}  // namespace
