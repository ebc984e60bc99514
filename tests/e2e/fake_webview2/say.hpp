// What every part of the stand-in runtime logs and hands out.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace fake_webview2 {

/// One line "fake runtime: <what>[ <uri>][ <after>]" on standard error.
inline void say(const char* what, const wchar_t* uri = nullptr, const char* after = "") {
  if (uri != nullptr) {
    std::fprintf(stderr, "fake runtime: %s %ls%s\n", what, uri, after);
  } else {
    std::fprintf(stderr, "fake runtime: %s\n", what);
  }
  std::fflush(stderr);
}

/// A copy of `text` that its receiver frees with CoTaskMemFree.
inline LPWSTR task_string(const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  std::memcpy(copy, text, bytes);
  return copy;
}

}  // namespace fake_webview2
