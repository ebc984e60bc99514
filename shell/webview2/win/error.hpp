// Windows error codes as the text of our errors.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace shell::webview2::win {

/// "0x80070002": an HRESULT as it is usually written and searched for.
inline std::string hresult_text(HRESULT code) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const auto value = static_cast<std::uint32_t>(code);
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xFu];
  return text;
}

/// "error 5": a Win32 error code.
inline std::string win32_error_text(DWORD code) { return "error " + std::to_string(code); }

}  // namespace shell::webview2::win
