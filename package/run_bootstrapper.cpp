/*
 * Starts the program at the given path with silent-install switches and blocks until it ends or
 * the time runs out; the result tells only whether it started.
 */
#include "run_bootstrapper.hpp"

#include <windows.h>

namespace dromik::package {

bool run_bootstrapper(const std::wstring& path, unsigned seconds) {
  // The bootstrapper's documented silent install.
  std::wstring command_line = L"\"" + path + L"\" /silent /install";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to its command-line buffer, so it gets the local string's mutable
  // data().
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, seconds * 1000U);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace dromik::package
