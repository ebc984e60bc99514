/*
 * Builds an icon from RGBA pixels by way of two temporary bitmaps, one for colour with alpha and
 * one for the mask. Both are deleted before returning, so only the icon handle passes to the
 * caller.
 */
#include "win/icon.hpp"

#include <string>
#include <vector>

namespace shell::webview2::win {

Result<HICON> make_icon(const Icon& icon) {
  const int width = static_cast<int>(icon.width);
  const int height = static_cast<int>(icon.height);

  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = width;
  header.bV5Height = -height;  // rows top to bottom, as the image has them
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;

  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (color == nullptr) {
    return fail("cannot make a bitmap for the default window icon");
  }
  // Windows keeps each pixel as B, G, R, A.
  auto* out = static_cast<std::uint8_t*>(bits);
  // One running index serves both buffers because rows of 32-bit pixels carry no padding. The
  // bitmap holds width * height * 4 bytes, and `rgba` must be exactly that long.
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    out[i] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i];
    out[i + 3] = icon.rgba[i + 3];
  }
  // The alpha channel decides; an all-clear mask leaves it alone.
  const std::vector<std::uint8_t> mask_bits(
      static_cast<std::size_t>((width + 15) / 16 * 2 * height), 0);
  // CreateBitmap wants mask rows padded to 16 bits: a width of 17 takes (17 + 15) / 16 * 2 = 4
  // bytes a row.
  HBITMAP mask = CreateBitmap(width, height, 1, 1, mask_bits.data());

  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask;
  info.hbmColor = color;
  HICON handle = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are released here whether or not it succeeded.
  DeleteObject(color);
  if (mask != nullptr) {
    DeleteObject(mask);
  }
  if (handle == nullptr) {
    return fail("cannot make the default window icon");
  }
  return handle;
}

}  // namespace shell::webview2::win
