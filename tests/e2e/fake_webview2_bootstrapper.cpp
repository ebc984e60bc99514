// A stand-in for the WebView2 runtime's bootstrapper, which the setup package
// carries and runs when the runtime is missing. It appends its command line
// (after its own name) as one UTF-8 line to the file named by
// FAKE_BOOTSTRAPPER_RECORD, then does what FAKE_BOOTSTRAPPER_OUTCOME says:
//   install  puts the stand-in runtime DLL named by FAKE_BOOTSTRAPPER_RUNTIME
//            into a version folder below %LOCALAPPDATA% and records it for
//            the current user, as the runtime's own installer does; exit 0
//   fail     installs nothing; exit 1
//   hang     installs nothing and waits FAKE_BOOTSTRAPPER_HANG_SECONDS
//            (default 60) before it ends with 1
// Anything else, or a step that fails, ends it with 2. A windows-subsystem
// program, as the real one is.
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kClientState[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kVersion[] = L"130.0.2849.80";

std::wstring variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  return length == 0 || length >= 1024 ? std::wstring() : std::wstring(value, length);
}

// The command line after the program's own (quoted) name.
std::wstring arguments() {
  const wchar_t* line = GetCommandLineW();
  if (*line == L'"') {
    line = std::wcschr(line + 1, L'"');
    line = line == nullptr ? L"" : line + 1;
  } else {
    while (*line != L'\0' && *line != L' ') ++line;
  }
  while (*line == L' ') ++line;
  return line;
}

bool record(const std::wstring& path, const std::wstring& line) {
  if (path.empty()) return false;
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  bytes.back() = '\n';
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool install(const std::wstring& runtime_dll) {
  const std::wstring local = variable(L"LOCALAPPDATA");
  if (local.empty() || runtime_dll.empty()) return false;
  const std::wstring folder = local + L"\\Microsoft\\EdgeWebView\\Application\\" + kVersion;
  const std::wstring dll_folder = folder + L"\\EBWebView\\x64";
  const int made = SHCreateDirectoryExW(nullptr, dll_folder.c_str(), nullptr);
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) return false;
  if (!CopyFileW(runtime_dll.c_str(), (dll_folder + L"\\EmbeddedBrowserWebView.dll").c_str(), FALSE)) {
    return false;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kClientState, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t));
  const LSTATUS set =
      RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()), bytes);
  RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*line*/, int /*show*/) {
  if (!record(variable(L"FAKE_BOOTSTRAPPER_RECORD"), arguments())) return 2;
  const std::wstring outcome = variable(L"FAKE_BOOTSTRAPPER_OUTCOME");
  if (outcome == L"install") return install(variable(L"FAKE_BOOTSTRAPPER_RUNTIME")) ? 0 : 2;
  if (outcome == L"fail") return 1;
  if (outcome == L"hang") {
    const std::wstring text = variable(L"FAKE_BOOTSTRAPPER_HANG_SECONDS");
    const unsigned long seconds = text.empty() ? 60 : std::wcstoul(text.c_str(), nullptr, 10);
    Sleep(static_cast<DWORD>(seconds * 1000));
    return 1;
  }
  return 2;
}
