#include "win/sizing.hpp"

#include <gtest/gtest.h>

namespace shell::webview2::win {
namespace {

// A themed frame at 100 %: thin sides, a title bar on top.
constexpr FrameInsets kFrame{.left = 8, .top = 31, .right = 8, .bottom = 8};

struct Case {
  double width = 0;
  double height = 0;
  unsigned dpi = 0;
  FrameInsets frame;
  PixelSize outer;
};

TEST(Sizing, LogicalToPhysicalToOuter) {
  const Case cases[] = {
      {1440, 960, 96, {}, {1440, 960}},                  // 100 %, no frame
      {1440, 960, 96, kFrame, {1456, 999}},              // 100 %, frame added once on each side
      {1440, 960, 120, kFrame, {1816, 1239}},            // 125 %
      {1440, 960, 144, kFrame, {2176, 1479}},            // 150 %
      {1440, 960, 192, {16, 62, 16, 16}, {2912, 1998}},  // 200 % with a frame measured at 200 %
      {1024, 720, 120, kFrame, {1296, 939}},             // the minimum at 125 %
      {1024, 720, 168, {}, {1792, 1260}},                // 175 %
      {1025, 721, 168, {}, {1794, 1262}},                // 1793.75 and 1261.75 round to nearest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.dpi);
    EXPECT_EQ(outer_size(c.width, c.height, c.dpi, c.frame), c.outer);
  }
}

TEST(Sizing, PhysicalPixelsRoundToNearest) {
  EXPECT_EQ(physical_pixels(1, 96), 1);
  EXPECT_EQ(physical_pixels(1, 144), 2);  // 1.5 rounds away from zero
  EXPECT_EQ(physical_pixels(3, 120), 4);  // 3.75
  EXPECT_EQ(physical_pixels(0, 144), 0);
}

}  // namespace
}  // namespace shell::webview2::win
