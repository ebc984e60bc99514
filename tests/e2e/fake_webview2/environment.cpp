// The environment's own share: its identity and references, and its
// BrowserProcessExited event (ICoreWebView2Environment5).
//
// The runtime raises BrowserProcessExited on the environment once the
// browser process and all its helpers have exited, and, when the browser
// failed, ProcessFailed on each web view too, "but the order is not
// guaranteed". Which order the stand-in plays is the test's to name (see
// FAKE_WEBVIEW2_FAILURES in the runtime file). The process id it reports is
// made up: nothing documents what it is once the process is gone but that
// it was the browser's.
#include "parts.hpp"

namespace fake_webview2 {
namespace {

using namespace shell::webview2::com;

constexpr UINT32 kMadeUpBrowserId = 4242;

HRESULT STDMETHODCALLTYPE query_args(BrowserProcessExitedArgs* self, REFIID iid, void** out) {
  if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidBrowserProcessExitedArgs)) {
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
// The arguments live as long as the process: a handler may keep them.
ULONG STDMETHODCALLTYPE keep_args(BrowserProcessExitedArgs*) { return 1; }
HRESULT STDMETHODCALLTYPE exit_kind(BrowserProcessExitedArgs*, int* kind) {
  *kind = kBrowserExitFailed;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE exit_process_id(BrowserProcessExitedArgs*, UINT32* id) {
  *id = kMadeUpBrowserId;
  return S_OK;
}
const BrowserProcessExitedArgsVtbl kArgsVtbl{&query_args, &keep_args, &keep_args, &exit_kind,
                                             &exit_process_id};
BrowserProcessExitedArgs exit_args{&kArgsVtbl};

/// The handler as the runtime calls it.
struct ExitHandlerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(IUnknown*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(IUnknown*);
  ULONG(STDMETHODCALLTYPE* Release)(IUnknown*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(IUnknown*, Environment*, BrowserProcessExitedArgs*);
};
HRESULT invoke(IUnknown* handler, Environment* sender) {
  const auto* table = *reinterpret_cast<const ExitHandlerVtbl* const*>(handler);
  return table->Invoke(handler, sender, &exit_args);
}

}  // namespace

FakeEnvironment* make_environment(const Environment5Vtbl& table) {
  return new FakeEnvironment{Environment5{&table}, &count_new("environment"), {}};
}

FakeEnvironment* environment_of(Environment* com) { return reinterpret_cast<FakeEnvironment*>(com); }

HRESULT STDMETHODCALLTYPE query_environment(Environment* self, REFIID iid, void** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  // Environment2 to 4 lie between these two; the client asks for none of
  // them, and the stand-in does not model them.
  if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidEnvironment) ||
      IsEqualIID(iid, kIidEnvironment5)) {
    add_ref(*environment_of(self)->refs);
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE add_ref_environment(Environment* self) {
  return add_ref(*environment_of(self)->refs);
}
ULONG STDMETHODCALLTYPE release_environment(Environment* self) {
  return release(*environment_of(self)->refs);
}

HRESULT STDMETHODCALLTYPE add_browser_exited(Environment5* self,
                                             BrowserProcessExitedHandler* handler,
                                             EventToken* token) {
  if (handler == nullptr || token == nullptr) {
    return E_INVALIDARG;
  }
  auto* environment = reinterpret_cast<FakeEnvironment*>(self);
  auto* unknown = reinterpret_cast<IUnknown*>(handler);
  unknown->AddRef();
  environment->exit_handlers.push_back(unknown);
  token->value = static_cast<std::int64_t>(environment->exit_handlers.size());
  say_line("browser exit handler");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE remove_browser_exited(Environment5* self, EventToken token) {
  auto* environment = reinterpret_cast<FakeEnvironment*>(self);
  const auto at = static_cast<std::size_t>(token.value);
  if (at == 0 || at > environment->exit_handlers.size() ||
      environment->exit_handlers[at - 1] == nullptr) {
    return S_OK;
  }
  environment->exit_handlers[at - 1]->Release();
  environment->exit_handlers[at - 1] = nullptr;
  return S_OK;
}

void announce_browser_exit(FakeEnvironment& environment) {
  int told = 0;
  auto* sender = reinterpret_cast<Environment*>(&environment.com);
  for (IUnknown* handler : environment.exit_handlers) {
    if (handler != nullptr) {
      handler->AddRef();
      invoke(handler, sender);
      handler->Release();
      ++told;
    }
  }
  say_line(environment.refs->name + ": browser process exited, told to " + std::to_string(told) +
           " handler(s)");
}

}  // namespace fake_webview2
