// Tells the setup package whether the client will find a WebView2 runtime:
// the client's own lookup, for the client's executable name and install
// folder given as arguments, at the integrity level the setup runs at (the
// client's, for a per-user install). The package carries it and never
// installs it; a windows-subsystem program, so that no console flashes.
//   runtime_check CLIENT_EXE_NAME INSTALL_FOLDER
// Exit status 0: a runtime will be loaded; 1: none; 2: wrong arguments.
#include <windows.h>
#include <shellapi.h>

#include "runtime_lookup.hpp"
#include "runtime_probe_win.hpp"

namespace {

constexpr int kFound = 0;
constexpr int kMissing = 1;
constexpr int kUsage = 2;

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*line*/, int /*show*/) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 3) {
    LocalFree(arguments);
    return kUsage;
  }
  const shell::webview2::SystemRuntimeProbe probe;
  const auto overrides = shell::webview2::read_overrides(probe, arguments[1], arguments[2]);
  const bool found = shell::webview2::find_runtime(probe, overrides).has_value();
  LocalFree(arguments);
  return found ? kFound : kMissing;
}
