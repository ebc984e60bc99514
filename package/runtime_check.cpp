// Tells the setup package whether the client will find a WebView2 runtime:
// the client's own lookup, for the client's executable name and install
// folder given as arguments, at the integrity level the setup runs at (the
// client's, for a per-user install). Given the runtime's bootstrapper and a
// bound in seconds as well, it runs the bootstrapper when no runtime is
// found, waits for it within the bound, and looks again. The package carries
// it and never installs it; a windows-subsystem program, so that no console
// flashes.
//   runtime_check CLIENT_EXE_NAME INSTALL_FOLDER [BOOTSTRAPPER SECONDS]
// Exit status 0: a runtime will be loaded; 1: none; 2: wrong arguments.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <optional>

#include "run_bootstrapper.hpp"
#include "runtime/lookup.hpp"
#include "runtime/system_probe.hpp"

namespace {

constexpr int kFound = 0;
constexpr int kMissing = 1;
constexpr int kUsage = 2;
// Longer than any install of the runtime over a slow line should take.
constexpr unsigned kMostSeconds = 3600;

// A bound from 1 to kMostSeconds, in decimal digits only.
std::optional<unsigned> seconds_from(const wchar_t* text) {
  unsigned seconds = 0;
  std::size_t digits = 0;
  for (; text[digits] != L'\0'; ++digits) {
    if (text[digits] < L'0' || text[digits] > L'9' || digits >= 4) return std::nullopt;
    seconds = seconds * 10 + static_cast<unsigned>(text[digits] - L'0');
  }
  if (digits == 0 || seconds == 0 || seconds > kMostSeconds) return std::nullopt;
  return seconds;
}

bool runtime_found(const wchar_t* client_exe_name, const wchar_t* install_folder) {
  namespace runtime = shell::webview2::runtime;
  const runtime::SystemRuntimeProbe probe;
  const auto overrides = runtime::read_overrides(probe, client_exe_name, install_folder);
  return runtime::find_runtime(probe, overrides).has_value();
}

int check(int count, wchar_t** arguments) {
  if (count != 3 && count != 5) return kUsage;
  std::optional<unsigned> seconds;
  if (count == 5) {
    seconds = seconds_from(arguments[4]);
    if (!seconds) return kUsage;
  }
  if (runtime_found(arguments[1], arguments[2])) return kFound;
  if (!seconds || !dromik::package::run_bootstrapper(arguments[3], *seconds)) return kMissing;
  return runtime_found(arguments[1], arguments[2]) ? kFound : kMissing;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*line*/, int /*show*/) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return kUsage;
  const int status = check(count, arguments);
  LocalFree(arguments);
  return status;
}
