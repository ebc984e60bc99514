// The event and completion handlers we hand to the runtime: small
// reference-counted COM objects that call a C++ function.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "com/ptr.hpp"
#include "com/webview2.hpp"

namespace shell::webview2::com {

/// A COM object of the one-method handler interface `Interface` (IID `Iid`)
/// whose Invoke(Args...) calls a C++ callback. No exception leaves Invoke:
/// one that escapes the callback becomes E_UNEXPECTED.
template <class Interface, const GUID& Iid, class... Args>
struct Handler {
  using Callback = std::function<HRESULT(Args...)>;

  struct Vtbl {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(Handler*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(Handler*);
    ULONG(STDMETHODCALLTYPE* Release)(Handler*);
    HRESULT(STDMETHODCALLTYPE* Invoke)(Handler*, Args...);
  };

  /// A new handler holding one reference, which the returned pointer owns.
  static ComPtr<Handler> make(Callback callback) {
    return ComPtr<Handler>(new Handler{&kVtbl, {1}, new Callback(std::move(callback))});
  }

  /// The handler as the runtime's method parameters declare it.
  Interface* as_interface() { return reinterpret_cast<Interface*>(this); }

  // The runtime reads the table through the object's first word, so the
  // object keeps a standard layout with the table pointer first.
  const Vtbl* lpVtbl;
  std::atomic<ULONG> refs;
  Callback* callback;

 private:
  static HRESULT STDMETHODCALLTYPE query(Handler* self, REFIID iid, void** out) {
    if (out == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, Iid)) {
      add_ref(self);
      *out = self;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE add_ref(Handler* self) { return ++self->refs; }
  static ULONG STDMETHODCALLTYPE release(Handler* self) {
    const ULONG left = --self->refs;
    if (left == 0) {
      delete self->callback;
      delete self;
    }
    return left;
  }
  static HRESULT STDMETHODCALLTYPE invoke(Handler* self, Args... args) {
    try {
      return (*self->callback)(args...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  static constexpr Vtbl kVtbl{&query, &add_ref, &release, &invoke};
};

using EnvironmentCompleted =
    Handler<EnvironmentCompletedHandler, kIidEnvironmentCompletedHandler, HRESULT, Environment*>;
using ControllerCompleted =
    Handler<ControllerCompletedHandler, kIidControllerCompletedHandler, HRESULT, Controller*>;
using NavigationStarting = Handler<NavigationStartingHandler, kIidNavigationStartingHandler,
                                   WebView*, NavigationStartingArgs*>;
using NewWindowRequested = Handler<NewWindowRequestedHandler, kIidNewWindowRequestedHandler,
                                   WebView*, NewWindowRequestedArgs*>;
using WebResourceRequested = Handler<WebResourceRequestedHandler, kIidWebResourceRequestedHandler,
                                     WebView*, WebResourceRequestedArgs*>;
using WebMessageReceived = Handler<WebMessageReceivedHandler, kIidWebMessageReceivedHandler,
                                   WebView*, WebMessageReceivedArgs*>;
using ProcessFailed =
    Handler<ProcessFailedHandler, kIidProcessFailedHandler, WebView*, ProcessFailedArgs*>;
using CertificateError = Handler<CertificateErrorHandler, kIidCertificateErrorHandler, WebView*,
                                 CertificateErrorArgs*>;
// The event has no arguments: the runtime passes null.
using WindowCloseRequested = Handler<WindowCloseRequestedHandler, kIidWindowCloseRequestedHandler,
                                     WebView*, IUnknown*>;
using ScriptAdded = Handler<ScriptAddedHandler, kIidScriptAddedHandler, HRESULT, LPCWSTR>;

static_assert(std::is_standard_layout_v<NavigationStarting>);
static_assert(offsetof(NavigationStarting, lpVtbl) == 0);
static_assert(offsetof(NavigationStarting::Vtbl, Invoke) == slot(3));

}  // namespace shell::webview2::com
