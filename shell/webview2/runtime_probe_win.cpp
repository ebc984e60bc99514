#include "runtime_probe_win.hpp"

#include <windows.h>

#include <string>

namespace shell::webview2 {

std::optional<std::wstring> SystemRuntimeProbe::read_text(Scope scope, std::wstring_view subkey,
                                                          std::wstring_view name) const {
  const std::wstring key_name{subkey};
  const std::wstring value_name{name};
  auto* const root = scope == Scope::machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const REGSAM view = scope == Scope::machine ? KEY_WOW64_32KEY : 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, key_name.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> text;
  DWORD bytes = 0;
  // RegGetValueW guarantees the terminating NUL that a raw value may lack.
  if (RegGetValueW(key, nullptr, value_name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) ==
          ERROR_SUCCESS &&
      bytes >= sizeof(wchar_t)) {
    std::wstring buffer(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key, nullptr, value_name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(),
                     &bytes) == ERROR_SUCCESS) {
      buffer.resize(bytes / sizeof(wchar_t));
      while (!buffer.empty() && buffer.back() == L'\0') {
        buffer.pop_back();
      }
      text = std::move(buffer);
    }
  }
  RegCloseKey(key);
  return text;
}

bool SystemRuntimeProbe::file_exists(const std::wstring& path) const {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace shell::webview2
