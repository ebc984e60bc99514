// Runs the client's own runtime lookup and environment creation, exactly as
// the client does when its first window opens, for the browsing-data folder
// given as the first argument. The second argument, "medium" or "high", is
// the integrity level the lookup is told this process runs at (see
// integrity_hook.hpp). The oracle test copies it in as dromik_desktop.exe, so
// that policies for the client apply to it. Prints "our loader: ..." lines.
#include <windows.h>

#include <cstdio>

#include "app_state.hpp"
#include "environment.hpp"
#include "integrity_hook.hpp"

int wmain(int argc, wchar_t** argv) {
  probe::g_integrity = argc == 3 ? probe::integrity_named(argv[2]) : 0;
  if (probe::g_integrity == 0) {
    std::fprintf(stderr, "usage: our_loader_probe DATA_FOLDER medium|high\n");
    return 2;
  }
  if (!probe::replace_import(GetModuleHandleW(nullptr), "ADVAPI32.dll", "GetTokenInformation",
                             reinterpret_cast<void*>(&probe::token_information))) {
    std::printf("our loader: its GetTokenInformation import cannot be replaced\n");
    return 1;
  }
  shell::backend::AppState state;
  state.context.config.product_name = "Dromik";
  state.data_folder = argv[1];
  const auto created = shell::backend::ensure_environment(state);
  std::printf("our loader: %s\n", created ? "environment created" : created.error().text.c_str());
  return 0;
}
