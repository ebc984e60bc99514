// Windows error codes as the text of our errors.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace shell::webview2 {

/// "0x80070002": an HRESULT as it is usually written and searched for.
inline std::string hresult_text(HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX",
                static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
  return text;
}

/// "error 5": a Win32 error code.
inline std::string win32_error_text(DWORD code) { return "error " + std::to_string(code); }

}  // namespace shell::webview2
