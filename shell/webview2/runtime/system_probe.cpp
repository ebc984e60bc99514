#include "runtime/system_probe.hpp"

#include <windows.h>

#include <string>
#include <vector>

namespace shell::webview2::runtime {
namespace {

// How a value is read: a policy as text (a DWORD as its digits when numbers
// count), an installer's record as whatever it stores, taken as text.
enum class Read { text, text_or_number, stored };

class Key {
 public:
  Key(HKEY root, REGSAM view, std::wstring_view subkey) {
    const std::wstring name{subkey};
    if (RegOpenKeyExW(root, name.c_str(), 0, KEY_QUERY_VALUE | view, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The stored bytes of a value as UTF-16 text, whatever its type: an
// expandable string stays as written, as the runtime's own loader reads it.
std::optional<std::wstring> read_stored(HKEY key, const std::wstring& name) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status == ERROR_MORE_DATA) {
      buffer.assign(bytes / sizeof(wchar_t) + 1, L'\0');
      continue;
    }
    if (status != ERROR_SUCCESS) {
      return std::nullopt;
    }
    // The lookup takes the text up to its first NUL.
    buffer.resize(bytes / sizeof(wchar_t));
    return buffer;
  }
  return std::nullopt;
}

// Text values come back expanded when they are REG_EXPAND_SZ: RegGetValueW
// does that unless told not to, and guarantees the terminating NUL that a raw
// value may lack. A DWORD, when numbers count, reads as its digits.
std::optional<std::wstring> read_text_value(HKEY key, const std::wstring& name, bool numbers) {
  const DWORD accepted = RRF_RT_REG_SZ | (numbers ? RRF_RT_REG_DWORD : 0);
  DWORD type = REG_NONE;
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, name.c_str(), accepted, &type, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type == REG_DWORD) {
    DWORD number = 0;
    bytes = sizeof(number);
    if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_DWORD, nullptr, &number, &bytes) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::to_wstring(number);
  }
  if (bytes < sizeof(wchar_t)) {
    return std::nullopt;
  }
  std::wstring buffer(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  buffer.resize(bytes / sizeof(wchar_t));
  while (!buffer.empty() && buffer.back() == L'\0') {
    buffer.pop_back();
  }
  return buffer;
}

std::optional<std::wstring> read_value(HKEY root, REGSAM view, std::wstring_view subkey,
                                       std::wstring_view name, Read how) {
  const Key key{root, view, subkey};
  if (key.get() == nullptr) {
    return std::nullopt;
  }
  const std::wstring value_name{name};
  if (how == Read::stored) {
    return read_stored(key.get(), value_name);
  }
  return read_text_value(key.get(), value_name, how == Read::text_or_number);
}

}  // namespace

std::optional<std::wstring> SystemRuntimeProbe::read_text(Scope scope, std::wstring_view subkey,
                                                          std::wstring_view name) const {
  if (scope == Scope::machine) {
    return read_value(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, subkey, name, Read::stored);
  }
  return read_value(HKEY_CURRENT_USER, 0, subkey, name, Read::stored);
}

std::optional<std::wstring> SystemRuntimeProbe::read_policy(Scope scope, std::wstring_view subkey,
                                                            std::wstring_view name,
                                                            bool numbers) const {
  // Policies are written for the native view, which a 64-bit process reads.
  return read_value(scope == Scope::machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, 0, subkey,
                    name, numbers ? Read::text_or_number : Read::text);
}

std::optional<std::wstring> SystemRuntimeProbe::environment(std::wstring_view name) const {
  const std::wstring variable{name};
  const DWORD needed = GetEnvironmentVariableW(variable.c_str(), nullptr, 0);
  if (needed == 0) {
    return std::nullopt;
  }
  std::wstring value(needed, L'\0');
  const DWORD written = GetEnvironmentVariableW(variable.c_str(), value.data(), needed);
  if (written == 0 || written >= needed) {
    return std::nullopt;
  }
  value.resize(written);
  return value;
}

bool SystemRuntimeProbe::elevated() const {
  // Whatever cannot be read counts as elevated: then only what an
  // administrator set is obeyed.
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return true;
  }
  DWORD bytes = 0;
  GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &bytes);
  std::vector<BYTE> buffer(bytes);
  DWORD level = SECURITY_MANDATORY_SYSTEM_RID;
  if (bytes >= sizeof(TOKEN_MANDATORY_LABEL) &&
      GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), bytes, &bytes)) {
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
    const PSID sid = label->Label.Sid;
    if (sid != nullptr && IsValidSid(sid) && *GetSidSubAuthorityCount(sid) > 0) {
      level = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1U);
    }
  }
  CloseHandle(token);
  return level >= SECURITY_MANDATORY_HIGH_RID;
}

bool SystemRuntimeProbe::exists(const std::wstring& path) const {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SystemRuntimeProbe::opens(const std::wstring& path) const {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(file);
  return true;
}

AppIdentity this_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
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
  return {.name = path.substr(cut + 1), .folder = path.substr(0, cut)};
}

}  // namespace shell::webview2::runtime
