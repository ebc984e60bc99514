/*
 * Answers the runtime lookup's questions with Win32 calls and finds the executable's own name and
 * folder. Text of unknown length is fetched in two calls, one for the size and one for the
 * content. Failures come back as nothing, so callers cannot tell an unreadable value from a
 * missing one.
 */
#include "runtime_probe_win.hpp"

#include <windows.h>

#include <string>

namespace shell::webview2 {
namespace {

// Text values come back expanded when they are REG_EXPAND_SZ: RegGetValueW
// does that unless told not to, and guarantees the terminating NUL that a raw
// value may lack. A DWORD, which policies may hold, reads as its digits.
std::optional<std::wstring> read_value(HKEY root, REGSAM view, std::wstring_view subkey,
                                       std::wstring_view name, bool numbers) {
  const std::wstring key_name{subkey};
  const std::wstring value_name{name};
  HKEY key = nullptr;
  // The registry view is chosen when the key is opened; the reads below go through this handle.
  if (RegOpenKeyExW(root, key_name.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> text;
  // A value of another type, such as binary data, makes the query fail and so reads as nothing.
  const DWORD accepted = RRF_RT_REG_SZ | (numbers ? RRF_RT_REG_DWORD : 0);
  DWORD type = REG_NONE;
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, value_name.c_str(), accepted, &type, nullptr, &bytes) ==
      ERROR_SUCCESS) {
    if (type == REG_DWORD) {
      DWORD number = 0;
      // RegGetValueW takes the buffer's size in this variable and writes the data's size back, so
      // it is set again before the call.
      bytes = sizeof(number);
      if (RegGetValueW(key, nullptr, value_name.c_str(), RRF_RT_REG_DWORD, nullptr, &number,
                       &bytes) == ERROR_SUCCESS) {
        text = std::to_wstring(number);
      }
    } else if (bytes >= sizeof(wchar_t)) {
      std::wstring buffer(bytes / sizeof(wchar_t), L'\0');
      // If the value has grown since it was measured, this call fails and the result stays empty.
      if (RegGetValueW(key, nullptr, value_name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(),
                       &bytes) == ERROR_SUCCESS) {
        // The count includes the terminating NUL: "ab" reports 6 bytes, hence 3 characters, and
        // the loop trims them to 2.
        buffer.resize(bytes / sizeof(wchar_t));
        while (!buffer.empty() && buffer.back() == L'\0') {
          buffer.pop_back();
        }
        text = std::move(buffer);
      }
    }
  }
  // Once the key is open, all paths lead here, so an early return added above would leak the
  // handle.
  RegCloseKey(key);
  return text;
}

}  // namespace

std::optional<std::wstring> SystemRuntimeProbe::read_text(Scope scope, std::wstring_view subkey,
                                                          std::wstring_view name) const {
  if (scope == Scope::machine) {
    return read_value(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, subkey, name, false);
  }
  return read_value(HKEY_CURRENT_USER, 0, subkey, name, false);
}

std::optional<std::wstring> SystemRuntimeProbe::read_policy(Scope scope, std::wstring_view subkey,
                                                            std::wstring_view name) const {
  // Policies are written for the native view, which a 64-bit process reads.
  return read_value(scope == Scope::machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, 0, subkey,
                    name, true);
}

std::optional<std::wstring> SystemRuntimeProbe::environment(std::wstring_view name) const {
  const std::wstring variable{name};
  // The size includes the NUL, but the count written does not: for "abc" they are 4 and 3.
  const DWORD needed = GetEnvironmentVariableW(variable.c_str(), nullptr, 0);
  if (needed == 0) {
    return std::nullopt;
  }
  std::wstring value(needed, L'\0');
  const DWORD written = GetEnvironmentVariableW(variable.c_str(), value.data(), needed);
  // A count of at least `needed` means the variable grew between the calls. Zero also covers a
  // variable set to empty text, which thus reads as unset.
  if (written == 0 || written >= needed) {
    return std::nullopt;
  }
  value.resize(written);
  return value;
}

bool SystemRuntimeProbe::file_exists(const std::wstring& path) const {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A directory at that path does not count as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

AppIdentity this_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    // A path that does not fit is cut to fill the buffer, so only a shorter length proves it
    // whole. Otherwise the buffer doubles, from 260 to 520 and on.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) {
    return {.name = path, .folder = {}};
  }
  // "C:\App\a.exe" splits into "a.exe" and "C:\App", without the separator.
  return {.name = path.substr(cut + 1), .folder = path.substr(0, cut)};
}

}  // namespace shell::webview2
