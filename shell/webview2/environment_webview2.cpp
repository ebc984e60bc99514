#include "environment_webview2.hpp"

#include <memory>
#include <string>

#include "com_handler.hpp"
#include "missing_runtime_dialog.hpp"
#include "runtime_lookup.hpp"
#include "runtime_probe_win.hpp"
#include "utf16.hpp"
#include "win_error.hpp"

namespace shell::backend {
namespace {

using webview2::ComPtr;

// The runtime's own export for creating an environment; the documented
// loader DLL calls it too, and we carry no loader DLL.
constexpr const char* kCreateExport = "CreateWebViewEnvironmentWithOptionsInternal";
constexpr BOOL kCreateFlag = TRUE;
constexpr int kInstalledRuntime = 0;

// What the runtime answers when its files are gone.
constexpr HRESULT kRuntimeNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

Result<> runtime_missing(const AppState& state) {
  webview2::show_missing_runtime_dialog(state.context.config.product_name);
  return fail(std::string{kRuntimeMissing});
}

Result<webview2::CreateEnvironmentFn> load_runtime(const webview2::Runtime& runtime) {
  // Kept loaded for the life of the process, as the runtime expects.
  HMODULE module =
      LoadLibraryExW(runtime.client_dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    return fail("cannot load the WebView2 runtime \"" + webview2::to_utf8(runtime.client_dll) +
                "\": " + webview2::win32_error_text(GetLastError()));
  }
  FARPROC entry = GetProcAddress(module, kCreateExport);
  if (entry == nullptr) {
    return fail("the WebView2 runtime \"" + webview2::to_utf8(runtime.client_dll) + "\" has no " +
                kCreateExport);
  }
  return reinterpret_cast<webview2::CreateEnvironmentFn>(reinterpret_cast<void (*)()>(entry));
}

}  // namespace

Result<> ensure_environment(AppState& state) {
  if (state.environment) {
    return {};
  }
  const auto runtime = webview2::find_runtime(webview2::SystemRuntimeProbe{});
  if (!runtime) {
    return runtime_missing(state);
  }
  auto create = load_runtime(*runtime);
  if (!create) {
    return std::unexpected(create.error());
  }

  // The runtime may answer after we have stopped waiting: the handler shares
  // what it fills in instead of pointing into this frame.
  struct Outcome {
    bool done = false;
    HRESULT code = E_PENDING;
    ComPtr<webview2::Environment> environment;
  };
  auto outcome = std::make_shared<Outcome>();
  auto handler = webview2::EnvironmentCompleted::make(
      [outcome](HRESULT code, webview2::Environment* environment) -> HRESULT {
        outcome->code = code;
        if (SUCCEEDED(code)) {
          outcome->environment = ComPtr<webview2::Environment>::retain(environment);
        }
        outcome->done = true;
        return S_OK;
      });
  const HRESULT started = (*create)(kCreateFlag, kInstalledRuntime, state.data_folder.c_str(),
                                    nullptr, handler->as_interface());
  if (FAILED(started)) {
    outcome->code = started;
  } else if (auto waited = wait_for(outcome->done, "the WebView2 environment"); !waited) {
    return waited;
  }
  const HRESULT code = outcome->code;
  if (code == kRuntimeNotFound) {
    return runtime_missing(state);
  }
  if (FAILED(code) || !outcome->environment) {
    return fail("the WebView2 environment cannot be created: " + webview2::hresult_text(code));
  }
  state.environment = std::move(outcome->environment);
  return {};
}

}  // namespace shell::backend
