// Drives the official WebView2Loader.dll (given as the first argument) the way
// an application of the SDK would, so that a stand-in runtime can record what
// the official loader hands it: the available version, then an environment
// for the browsing-data folder given as the second argument, with no options
// of the application's own. The third argument, "medium" or "high", is the
// integrity level the loader is told this process runs at. Prints "official
// loader: ..." lines; exit status 0 once the loader has answered either way.
#include <objbase.h>
#include <windows.h>

#include <cstdio>

#include "com/handler.hpp"
#include "com/webview2.hpp"
#include "integrity_hook.hpp"

namespace {

using CreateFn = HRESULT(STDMETHODCALLTYPE*)(LPCWSTR, LPCWSTR, IUnknown*,
                                             shell::webview2::com::EnvironmentCompletedHandler*);
using VersionFn = HRESULT(STDMETHODCALLTYPE*)(LPCWSTR, LPWSTR*);

template <class T>
T entry(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  probe::g_integrity = argc == 4 ? probe::integrity_named(argv[3]) : 0;
  if (probe::g_integrity == 0) {
    std::fprintf(stderr, "usage: official_loader_probe LOADER_DLL DATA_FOLDER medium|high\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HMODULE loader = LoadLibraryW(argv[1]);
  if (loader == nullptr) {
    std::printf("official loader: cannot be loaded (error %lu)\n", GetLastError());
    return 1;
  }
  if (!probe::replace_import(loader, "KERNEL32.dll", "GetProcAddress",
                             reinterpret_cast<void*>(&probe::proc_address))) {
    std::printf("official loader: its GetProcAddress import cannot be replaced\n");
    return 1;
  }
  const auto version_of = entry<VersionFn>(loader, "GetAvailableCoreWebView2BrowserVersionString");
  const auto create = entry<CreateFn>(loader, "CreateCoreWebView2EnvironmentWithOptions");
  if (version_of == nullptr || create == nullptr) {
    std::printf("official loader: its exports are missing\n");
    return 1;
  }
  LPWSTR version = nullptr;
  const HRESULT found = version_of(nullptr, &version);
  std::printf("official loader: version 0x%08lX %ls\n", static_cast<unsigned long>(found),
              version != nullptr ? version : L"(none)");
  std::fflush(stdout);
  CoTaskMemFree(version);

  bool done = false;
  auto handler = shell::webview2::com::EnvironmentCompleted::make(
      [&done](HRESULT code, shell::webview2::com::Environment*) -> HRESULT {
        std::printf("official loader: environment 0x%08lX\n", static_cast<unsigned long>(code));
        std::fflush(stdout);
        done = true;
        return S_OK;
      });
  const HRESULT started = create(nullptr, argv[2], nullptr, handler->as_interface());
  std::printf("official loader: create 0x%08lX\n", static_cast<unsigned long>(started));
  std::fflush(stdout);
  const ULONGLONG deadline = GetTickCount64() + 20000;
  MSG message{};
  while (SUCCEEDED(started) && !done && GetTickCount64() < deadline) {
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
  }
  if (SUCCEEDED(started) && !done) {
    std::printf("official loader: no answer\n");
  }
  return 0;
}
