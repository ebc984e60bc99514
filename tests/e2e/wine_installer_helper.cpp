// Small Windows tools for the installer's Wine tests:
//   hold <file> <milliseconds>     opens the file without sharing, prints
//                                  "held", keeps it for that long
//   env unset|empty|set=<value> <program> [arguments...]
//                                  runs the program with LOCALAPPDATA so, and
//                                  returns its exit status
//   run <command line>             starts the command line as it stands,
//                                  as the installed-programs list and
//                                  deployment tools start an uninstall
//                                  string, and returns its exit status
//   open <address>                 opens the address as the shell would
//   box <title> <milliseconds>     waits for a visible message box with that
//                                  title and prints its text in UTF-8
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

int hold(const wchar_t* path, const wchar_t* milliseconds) {
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold: cannot open (error %lu)\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::wcstoul(milliseconds, nullptr, 10)));
  CloseHandle(file);
  return 0;
}

std::wstring quoted(const wchar_t* argument) {
  std::wstring text = L"\"";
  text += argument;
  text += L"\"";
  return text;
}

// Starts a program (from the command line when `program` is null), waits for
// its end and returns its exit status; 100 when it cannot be started.
int started_status(const wchar_t* program, std::wstring line, wchar_t* environment) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, environment, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "cannot start (error %lu)\n", GetLastError());
    return 100;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 100;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

int run_with_local_app_data(const std::wstring& how, int argc, wchar_t** argv) {
  // This process's environment without LOCALAPPDATA, then the variable as asked.
  std::vector<wchar_t> block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    if (_wcsnicmp(entry, L"LOCALAPPDATA=", 13) == 0) continue;
    block.insert(block.end(), entry, entry + std::wcslen(entry) + 1);
  }
  FreeEnvironmentStringsW(strings);
  std::wstring variable;
  if (how == L"empty") variable = L"LOCALAPPDATA=";
  if (how.starts_with(L"set=")) variable = L"LOCALAPPDATA=" + how.substr(4);
  if (!variable.empty()) block.insert(block.end(), variable.c_str(), variable.c_str() + variable.size() + 1);
  block.push_back(L'\0');

  std::wstring line = quoted(argv[0]);
  for (int i = 1; i < argc; ++i) line += L" " + quoted(argv[i]);
  return started_status(argv[0], line, block.data());
}

int run(const wchar_t* command_line) { return started_status(nullptr, command_line, nullptr); }

int open(const wchar_t* address) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = address;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    std::fprintf(stderr, "open: failed (error %lu)\n", GetLastError());
    return 1;
  }
  return 0;
}

BOOL CALLBACK find_text(HWND child, LPARAM found) {
  std::wstring class_name(64, L'\0');
  class_name.resize(static_cast<std::size_t>(GetClassNameW(child, class_name.data(), 64)));
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (_wcsicmp(class_name.c_str(), L"Static") != 0 || (style & SS_TYPEMASK) == SS_ICON) return TRUE;
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return TRUE;
  *reinterpret_cast<std::wstring*>(found) = text;
  return FALSE;
}

int read_box(const wchar_t* title, const wchar_t* milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + std::wcstoul(milliseconds, nullptr, 10);
  HWND box = nullptr;
  while ((box = FindWindowW(L"#32770", title)) == nullptr || !IsWindowVisible(box)) {
    if (GetTickCount64() > deadline) {
      std::fputs("box: none appeared\n", stderr);
      return 1;
    }
    Sleep(50);
  }
  std::wstring text;
  EnumChildWindows(box, find_text, reinterpret_cast<LPARAM>(&text));
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  _setmode(_fileno(stdout), _O_BINARY);  // the text exactly, line ends included
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"hold" && argc == 4) return hold(argv[2], argv[3]);
  if (command == L"env" && argc >= 4) return run_with_local_app_data(argv[2], argc - 3, argv + 3);
  if (command == L"run" && argc == 3) return run(argv[2]);
  if (command == L"open" && argc == 3) return open(argv[2]);
  if (command == L"box" && argc == 4) return read_box(argv[2], argv[3]);
  std::fputs("usage: hold FILE MS | env unset|empty|set=VALUE PROGRAM [ARGS...] | run COMMAND_LINE | open ADDRESS | box TITLE MS\n", stderr);
  return 2;
}
