/*
 * Checks the test an icon must pass before use: each side from 1 to 256 pixels, and exactly four
 * bytes for each pixel. One table covers the accepted and refused sizes, and a second test fixes
 * the wording of the two refusals.
 */
#include "icon_check.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct IconCase {
  std::uint32_t width;
  std::uint32_t height;
  std::size_t bytes;
  bool usable;
};

// Labels a failed case with its numbers, since the loop runs many cases through one expectation.
std::string describe(const IconCase& c) {
  return std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.bytes) + " bytes";
}

// One limit on every engine: a side that Windows' icons cannot hold is
// refused on WebKitGTK too, which would take it.
TEST(IconCheck, SidesFromOneToTheLargestWithFourBytesAPixel) {
  constexpr std::uint32_t kLargest = 256;
  const IconCase cases[] = {
      {1, 1, 4, true},
      {16, 16, 1024, true},
      {kLargest, kLargest, std::size_t{kLargest} * kLargest * 4, true},
      {kLargest, 1, std::size_t{kLargest} * 4, true},
      {1, kLargest, std::size_t{kLargest} * 4, true},
      {0, 16, 0, false},
      {16, 0, 0, false},
      {0, 0, 0, false},
      {kLargest + 1, 16, std::size_t{kLargest + 1} * 16 * 4, false},
      {16, kLargest + 1, std::size_t{kLargest + 1} * 16 * 4, false},
      {4096, 4096, std::size_t{4096} * 4096 * 4, false},
      {16, 16, 1023, false},
      {16, 16, 1025, false},
      {16, 16, 0, false},
      {16, 16, 768, false},  // 3 bytes a pixel
  };
  for (const IconCase& c : cases) {
    // The pixel value is arbitrary; the expectations depend on the sizes.
    const std::vector<std::uint8_t> rgba(c.bytes, 0x80);
    const auto checked = shell::check_icon({.rgba = rgba, .width = c.width, .height = c.height});
    EXPECT_EQ(checked.has_value(), c.usable) << describe(c);
  }
}

TEST(IconCheck, RefusalNamesTheSizeAndWhatIsWrong) {
  // 300 x 20 x 4 is 24000 bytes, right for that size, so the width is the one thing wrong. The
  // same buffer is reused below as 16 x 16, where 1024 bytes are expected.
  const std::vector<std::uint8_t> rgba(std::size_t{300} * 20 * 4);
  const auto too_wide = shell::check_icon({.rgba = rgba, .width = 300, .height = 20});
  ASSERT_FALSE(too_wide.has_value());
  EXPECT_EQ(too_wide.error().text, "the default window icon is 300 x 20 pixels: each side must be 1 to 256");

  const auto short_bytes = shell::check_icon({.rgba = rgba, .width = 16, .height = 16});
  ASSERT_FALSE(short_bytes.has_value());
  EXPECT_EQ(short_bytes.error().text,
            "the default window icon has 24000 bytes, not the 1024 of a 16 x 16 RGBA image");
}

}  // namespace
