/*
 * Converts between UTF-8 and UTF-16, measuring first and then filling a string of that size.
 */
#include "win/utf16.hpp"

#include <windows.h>

#include <climits>

namespace shell::webview2::win {

std::wstring to_utf16(std::string_view text) {
  // The Windows call takes an int length and rejects zero, so empty and oversized text both return
  // empty.
  if (text.empty() || text.size() > INT_MAX) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  // With an explicit length no NUL is counted, so `needed` is the string's exact size.
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
  return wide;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

}  // namespace shell::webview2::win
