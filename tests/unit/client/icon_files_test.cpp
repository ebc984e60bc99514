// The artwork files, decoded independently of the build with libpng: the
// icon group's images and the default window icon made from the 16-pixel one.
#include <gtest/gtest.h>

#include "default_icon.hpp"
#include "file_bytes.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <png.h>

namespace {

struct Decoded {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int color_type = 0;
  std::vector<std::uint8_t> rgba;
};

std::string icon_path(std::string_view name) {
  return std::string(DROMIK_ICONS_DIR).append("/").append(name);
}

class IconFiles : public testing::Test {
 protected:
  // The file's own header says how it is stored; libpng's simplified reader
  // then gives 8-bit RGBA, straight alpha, rows top to bottom.
  static Decoded decode(const std::string& path) {
    Decoded out;
    const std::vector<std::uint8_t> file = dromik::test::file_bytes(path);
    if (file.size() < 33) {
      ADD_FAILURE() << path << " is missing or too short";
      return out;
    }
    out.bit_depth = file[24];
    out.color_type = file[25];

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
      ADD_FAILURE() << path << ": " << image.message;
      return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
      ADD_FAILURE() << path << ": " << image.message;
    }
    return out;
  }
};

TEST_F(IconFiles, DefaultWindowIconEqualsTheSixteenPixelImage) {
  const Decoded png = decode(icon_path("16x16.png"));
  const shell::Icon icon = dromik::default_window_icon();
  ASSERT_EQ(png.width, icon.width);
  ASSERT_EQ(png.height, icon.height);
  EXPECT_TRUE(std::equal(png.rgba.begin(), png.rgba.end(), icon.rgba.begin(), icon.rgba.end()));
}

TEST_F(IconFiles, EachSizeIsAnOpaqueEightBitRgbaSquare) {
  constexpr int kRgba = 6;  // PNG colour type: truecolour with alpha
  for (std::uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u, 512u}) {
    const std::string name =
        size == 512 ? "icon.png" : std::to_string(size) + "x" + std::to_string(size) + ".png";
    SCOPED_TRACE(name);
    const Decoded png = decode(icon_path(name));
    EXPECT_EQ(png.width, size);
    EXPECT_EQ(png.height, size);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.color_type, kRgba);
    ASSERT_EQ(png.rgba.size(), std::size_t{size} * size * 4);

    bool opaque = true;
    for (std::size_t i = 3; i < png.rgba.size(); i += 4) opaque = opaque && png.rgba[i] == 0xFF;
    EXPECT_TRUE(opaque);
    // Slate in the corner, light blue on the letter's stem (a quarter across, mid-height).
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
      const std::size_t i = (std::size_t{y} * size + x) * 4;
      return std::vector<std::uint8_t>(png.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                                       png.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    };
    EXPECT_EQ(at(0, 0), (std::vector<std::uint8_t>{0x26, 0x32, 0x3C}));
    EXPECT_EQ(at(size * 5 / 16, size / 2), (std::vector<std::uint8_t>{0x38, 0xBD, 0xF8}));
  }
}

}  // namespace
