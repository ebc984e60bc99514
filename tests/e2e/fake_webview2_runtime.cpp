// A stand-in for the WebView2 runtime's client DLL, for Wine where no runtime
// exists: it exports the environment entry point, checks what the shell
// hands it, and answers through the completion handler, later and on the
// caller's thread as the runtime does, with the HRESULT named by the
// environment variable FAKE_WEBVIEW2_OUTCOME (hexadecimal).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "webview2_com.hpp"

namespace {

/// The handler as the runtime sees it: IUnknown and one Invoke.
struct Handler;
struct HandlerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Handler*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Handler*);
  ULONG(STDMETHODCALLTYPE* Release)(Handler*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(Handler*, HRESULT, void*);
};
struct Handler {
  const HandlerVtbl* lpVtbl;
};

Handler* pending = nullptr;
HRESULT outcome = E_FAIL;

void CALLBACK answer(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Handler* handler = pending;
  pending = nullptr;
  std::fprintf(stderr, "fake runtime: answering 0x%08lX\n", static_cast<unsigned long>(outcome));
  std::fflush(stderr);
  handler->lpVtbl->Invoke(handler, outcome, nullptr);
  handler->lpVtbl->Release(handler);
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL flag, int runtime_type, LPCWSTR data_folder, IUnknown* options, Handler* handler) {
  std::fprintf(stderr, "fake runtime: flag %d, type %d, options %s, data folder %ls\n", flag,
               runtime_type, options == nullptr ? "none" : "some",
               data_folder != nullptr ? data_folder : L"(none)");
  std::fflush(stderr);
  if (handler == nullptr) {
    return E_POINTER;
  }
  // The runtime asks the handler for its own interface before it keeps it.
  void* asked = nullptr;
  if (FAILED(handler->lpVtbl->QueryInterface(
          handler, shell::webview2::kIidEnvironmentCompletedHandler, &asked))) {
    std::fprintf(stderr, "fake runtime: the handler denies its interface\n");
    return E_NOINTERFACE;
  }
  pending = static_cast<Handler*>(asked);
  const char* named = std::getenv("FAKE_WEBVIEW2_OUTCOME");
  outcome = named != nullptr ? static_cast<HRESULT>(std::strtoul(named, nullptr, 16)) : E_FAIL;
  SetTimer(nullptr, 0, 50, &answer);
  return S_OK;
}
