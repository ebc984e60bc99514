#include <cstdio>
#include <cstring>
#include <cwchar>

#include "fake.hpp"

namespace fake_webview2 {

void say(const char* what, const wchar_t* uri, const char* after) {
  if (uri != nullptr) {
    std::fprintf(stderr, "fake runtime: %s %ls%s\n", what, uri, after);
  } else {
    std::fprintf(stderr, "fake runtime: %s\n", what);
  }
  std::fflush(stderr);
}

void say_line(const std::string& text) {
  // Written straight to the handle: the stand-in's last report runs as the
  // library detaches, when the C runtime may already be winding down.
  const std::string line = "fake runtime: " + text + "\n";
  DWORD written = 0;
  std::fflush(stderr);
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
            &written, nullptr);
}

void say_wide(const std::wstring& text) {
  // As UTF-8, so that what the shell wrote can be compared byte for byte.
  const int length = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  std::fprintf(stderr, "fake runtime: %s\n", narrow.c_str());
  std::fflush(stderr);
}

LPWSTR task_string(const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  std::memcpy(copy, text, bytes);
  return copy;
}

void say_unmodelled(const char* interface_name, std::size_t slot) {
  std::fprintf(stderr, "fake runtime: unmodelled call: %s slot %zu\n", interface_name, slot);
  std::fflush(stderr);
}

}  // namespace fake_webview2
