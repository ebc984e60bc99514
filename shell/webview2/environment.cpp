#include "environment.hpp"

#include <memory>
#include <string>

#include "com/handler.hpp"
#include "creation_failure.hpp"
#include "runtime/environment_options.hpp"
#include "runtime/lookup.hpp"
#include "runtime/missing_dialog.hpp"
#include "runtime/system_probe.hpp"
#include "wait.hpp"
#include "win/error.hpp"
#include "win/utf16.hpp"

namespace shell::backend {
namespace {

using webview2::com::ComPtr;

// The runtime's own export for creating an environment; the documented
// loader DLL calls it too, and we carry no loader DLL.
constexpr const char* kCreateExport = "CreateWebViewEnvironmentWithOptionsInternal";
constexpr BOOL kCreateFlag = TRUE;
constexpr int kInstalledRuntime = 0;
constexpr int kFixedRuntime = 1;

// A runtime update can swap folders under a starting client: a failed
// creation is tried once more, on the runtime as found again.
constexpr int kAttempts = 2;

// What the runtime answers when its files are gone.
constexpr HRESULT kRuntimeNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

Result<> runtime_missing(const AppState& state) {
  webview2::runtime::show_missing_runtime_dialog(state.context.config.product_name);
  return fail(std::string{kRuntimeMissing});
}

/// Why an attempt failed; `final` when trying again cannot help.
struct Failure {
  HRESULT code = E_FAIL;
  std::string text;
  bool final = false;
};

std::expected<webview2::com::CreateEnvironmentFn, Failure> load_runtime(
    const webview2::runtime::Runtime& runtime) {
  // Kept loaded for the life of the process, as the runtime expects. What it
  // needs comes from its own folder or the system's, nowhere else.
  HMODULE module = LoadLibraryExW(runtime.client_dll.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    const DWORD error = GetLastError();
    return std::unexpected(Failure{.code = HRESULT_FROM_WIN32(error),
                                   .text = "cannot load the WebView2 runtime \"" +
                                           webview2::win::to_utf8(runtime.client_dll) +
                                           "\": " + webview2::win::win32_error_text(error),
                                   .final = false});
  }
  FARPROC entry = GetProcAddress(module, kCreateExport);
  if (entry == nullptr) {
    return std::unexpected(Failure{.code = E_NOINTERFACE,
                                   .text = "the WebView2 runtime \"" +
                                           webview2::win::to_utf8(runtime.client_dll) +
                                           "\" has no " + kCreateExport,
                                   .final = false});
  }
  return reinterpret_cast<webview2::com::CreateEnvironmentFn>(reinterpret_cast<void (*)()>(entry));
}

std::expected<ComPtr<webview2::com::Environment>, Failure> create(
    const AppState& state, const webview2::runtime::Runtime& runtime,
    const webview2::runtime::Overrides& overrides) {
  auto entry = load_runtime(runtime);
  if (!entry) {
    return std::unexpected(entry.error());
  }
  // The runtime may answer after we have stopped waiting: the handler shares
  // what it fills in instead of pointing into this frame.
  struct Outcome {
    bool done = false;
    HRESULT code = E_PENDING;
    ComPtr<webview2::com::Environment> environment;
  };
  auto outcome = std::make_shared<Outcome>();
  auto handler = webview2::com::EnvironmentCompleted::make(
      [outcome](HRESULT code, webview2::com::Environment* environment) -> HRESULT {
        outcome->code = code;
        if (SUCCEEDED(code)) {
          outcome->environment = ComPtr<webview2::com::Environment>::retain(environment);
        }
        outcome->done = true;
        return S_OK;
      });
  const auto options = webview2::runtime::make_environment_options();
  const std::wstring& data_folder = overrides.user_data_folder.value_or(state.data_folder);
  const HRESULT started =
      (*entry)(kCreateFlag, runtime.fixed ? kFixedRuntime : kInstalledRuntime, data_folder.c_str(),
               reinterpret_cast<IUnknown*>(options.get()), handler->as_interface());
  if (FAILED(started)) {
    outcome->code = started;
  } else if (auto waited = wait_for(outcome->done, "the WebView2 environment"); !waited) {
    return std::unexpected(Failure{.code = E_ABORT, .text = waited.error().text, .final = true});
  }
  if (FAILED(outcome->code) || !outcome->environment) {
    const HRESULT code = FAILED(outcome->code) ? outcome->code : E_POINTER;
    return std::unexpected(
        Failure{.code = code,
                .text = "the WebView2 environment cannot be created: " +
                        webview2::win::hresult_text(code),
                .final = false});
  }
  return std::move(outcome->environment);
}

}  // namespace

Result<> ensure_environment(AppState& state) {
  if (state.environment) {
    return {};
  }
  const webview2::runtime::SystemRuntimeProbe probe;
  const auto app = webview2::runtime::this_executable();
  Failure failure;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const auto overrides = webview2::runtime::read_overrides(probe, app.name, app.folder);
    const auto runtime = webview2::runtime::find_runtime(probe, overrides);
    if (!runtime) {
      return runtime_missing(state);
    }
    auto created = create(state, *runtime, overrides);
    if (created) {
      state.environment = *std::move(created);
      return {};
    }
    failure = std::move(created.error());
    if (failure.final) {
      break;
    }
  }
  if (failure.code == kRuntimeNotFound) {
    return runtime_missing(state);
  }
  return fail(with_advice(failure.text, failure.code, state.context.config.product_name,
                          webview2::win::to_utf8(state.data_folder)));
}

}  // namespace shell::backend
