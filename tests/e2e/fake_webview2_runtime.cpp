// A stand-in for the WebView2 runtime's client DLL, for Wine where no runtime
// exists: it exports the environment entry point, checks what the shell
// hands it, and answers through the completion handler, later and on the
// caller's thread as the runtime does, with the HRESULT named by the
// environment variable FAKE_WEBVIEW2_OUTCOME (hexadecimal). With 0 it goes on
// as a runtime would: an environment, a controller and a web view that log
// what the shell asks of them on standard error, and that put a fixed series
// of navigations, new-window requests and resource requests to the shell.
// Navigations, the shell's own and the page's, and new-window requests go as
// Microsoft documents them (fake_webview2/navigation.cpp).
// It logs what its export receives (the options object read through its
// getters, and the file it was loaded from).
//
// Where Microsoft documents the runtime, the stand-in does as documented:
// - the export returns the documented creation codes itself: 0x80070050 when
//   a file stands at the data folder's path, and the code that
//   FAKE_WEBVIEW2_SYNC_OUTCOME names;
// - each controller creation makes a child window in the parent, and a
//   controller and web view of their own; DestroyWindow on the parent while
//   the creation is pending invokes its handler with E_ABORT before it
//   returns; FAKE_WEBVIEW2_CONTROLLER_OUTCOME answers every creation with
//   that code;
// - MoveFocus gives the page focus through that child window;
// - AddScriptToExecuteOnDocumentCreated completes later, through the loop
//   (FAKE_WEBVIEW2_SCRIPT=never: not at all), and a Navigate before that is
//   logged as such;
// - a copy whose options (WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS among them)
//   or integrity level differ from those of the copy running on the same
//   data folder gets 0x8007139F at controller creation
//   (FAKE_WEBVIEW2_INTEGRITY names this copy's level, for Wine as root);
// - after the browser process exited the controller and its web view are
//   closed: every call but Close fails with 0x8007139F and is logged, the
//   handlers are released, and the child window goes.
// FAKE_WEBVIEW2_FAIL_FIRST ("environment" or "controller") fails the first
// creation of that kind with E_FAIL; FAKE_WEBVIEW2_FAILURES (comma-separated
// process failures, each one or more kinds joined by "+" that are reported
// back to back for one failure) raises them one by one once the events and
// the page's messages are played, each after the page has loaded again (or,
// after an unresponsive renderer, without that).
// FAKE_WEBVIEW2_HOLD_CONTROLLER=N never answers the N-th controller
// creation, unless its window is destroyed.
// FAKE_WEBVIEW2_BEFORE_22 and FAKE_WEBVIEW2_BEFORE_14 make it a runtime from
// before ICoreWebView2_22, or before ICoreWebView2_14 (and so before _22).
//
// - the export returns RPC_E_CHANGED_MODE (CO_E_NOTINITIALIZED) itself when
//   the caller's thread is in no single-threaded apartment (no COM at all);
// - every handler is invoked later, on the caller's thread, through its loop
//   (fake_webview2/loop.cpp, which also logs a message loop run inside one);
// - the environment, each controller, its web view and its settings answer
//   QueryInterface for their own interfaces only, and keep the client's
//   references: a release too many is logged at once, and at the process's
//   end what the client still holds (fake_webview2/ledger.cpp);
// - a browser process that exits is announced on its environment too
//   (BrowserProcessExited, fake_webview2/environment.cpp), before or after
//   the web view's report as FAKE_WEBVIEW2_FAILURES orders them ("e");
// - once the export has returned, a companion library beside the stand-in is
//   loaded by bare name, as a delayed import would (fake_webview2/companion.cpp).
// Not modelled: anything that the documentation leaves open, as said where
// it matters below.
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "com/webview2.hpp"
#include "fake_webview2/fake.hpp"
#include "fake_webview2/navigation.hpp"
#include "fake_webview2/parts.hpp"
#include "fake_webview2/resources.hpp"
#include "fake_webview2/response.hpp"
#include "fake_webview2/settings.hpp"
#include "fake_webview2/web_messages.hpp"

namespace {

using fake_webview2::Counted;
using fake_webview2::InsideHandler;
using fake_webview2::later;
using fake_webview2::EventHandler;
using fake_webview2::FullTable;
using fake_webview2::Slot;
using fake_webview2::fill_unmodelled;
using fake_webview2::keep;
using fake_webview2::query;
using fake_webview2::say;
using fake_webview2::task_string;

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

using namespace shell::webview2::com;

EventHandler<WebResourceRequestedArgs>* on_resource = nullptr;
EventHandler<IUnknown>* on_close = nullptr;
HWND parent = nullptr;
std::wstring current_uri;
// The first address the shell loads, "https://<host>/"; the events are built on it.
std::wstring start;
int failed_kind = 0;
HRESULT STDMETHODCALLTYPE get_failed_kind(ProcessFailedArgs*, int* kind) {
  *kind = failed_kind;
  return S_OK;
}
const ProcessFailedArgsVtbl kFailedVtbl{&query, &keep, &keep, &get_failed_kind};
ProcessFailedArgs failed_args{&kFailedVtbl};
EventHandler<ProcessFailedArgs>* on_failed = nullptr;

// --- one controller and its web view -----------------------------------------
// ERROR_INVALID_STATE, 0x8007139F. After Close, "most methods will fail"
// (documented for Close); users see this code from them, and so does the
// stand-in, for every method but Close. Creation answers it too when the
// data folder is in use by a copy with other options.
constexpr HRESULT kInvalidState = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

struct FakeController;
struct FakeView {
  WebView com;
  FakeController* owner;
  /// The same web view as ICoreWebView2_22, and as ICoreWebView2_14.
  WebView22 newer;
  WebView14 certified;
};
struct FakeController {
  Controller com;
  FakeView view;
  /// The window the runtime puts into the parent; null once it is gone.
  HWND child;
  /// Closed by Close, or by the runtime when its browser process exited.
  bool closed;
  /// The creation's completion handler, until it is invoked.
  Handler* creating;
  /// Whether the page has keyboard focus (given by MoveFocus only).
  bool focused;
  /// The document script: registered, and in force.
  bool script_added;
  bool script_ready;
  /// The client's references to the controller, its web view and settings.
  Counted* refs;
  Counted* view_refs;
  Counted* settings_refs;
  Settings settings;
  /// The environment it was made in, whose browser process it runs on.
  fake_webview2::FakeEnvironment* environment;
  /// Closed by the client's Close: no handler of it runs any more.
  bool closed_by_client;
};
/// The newest controller: the one the events and failures are put to.
FakeController* current = nullptr;

FakeController* owner_of(WebView* view) { return reinterpret_cast<FakeView*>(view)->owner; }
FakeController* owner_of(Controller* controller) {
  return reinterpret_cast<FakeController*>(controller);
}
FakeController* owner_of(WebView22* view) {
  return reinterpret_cast<FakeView*>(reinterpret_cast<char*>(view) - offsetof(FakeView, newer))
      ->owner;
}
FakeController* owner_of(WebView14* view) {
  return reinterpret_cast<FakeView*>(reinterpret_cast<char*>(view) - offsetof(FakeView, certified))
      ->owner;
}
FakeController* owner_of(Settings* settings) {
  return reinterpret_cast<FakeController*>(reinterpret_cast<char*>(settings) -
                                           offsetof(FakeController, settings));
}

// --- identity and references of the controller, its web view and settings -------
// Each answers QueryInterface for the interfaces it has and no other; the
// later versions of each (Controller2..., ICoreWebView2_2 to _21,
// Settings2...) are not modelled, as on a runtime without them.
bool one_of(REFIID iid, const GUID& own) { return IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, own); }

HRESULT STDMETHODCALLTYPE query_controller(Controller* self, REFIID iid, void** out) {
  if (!one_of(iid, kIidController)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  fake_webview2::add_ref(*owner_of(self)->refs);
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE add_ref_controller(Controller* self) {
  return fake_webview2::add_ref(*owner_of(self)->refs);
}
ULONG STDMETHODCALLTYPE release_controller(Controller* self) {
  return fake_webview2::release(*owner_of(self)->refs);
}
ULONG STDMETHODCALLTYPE add_ref_view(WebView* self) {
  return fake_webview2::add_ref(*owner_of(self)->view_refs);
}
ULONG STDMETHODCALLTYPE release_view(WebView* self) {
  return fake_webview2::release(*owner_of(self)->view_refs);
}
HRESULT STDMETHODCALLTYPE query_view22(WebView22* self, REFIID iid, void** out) {
  FakeView& view = owner_of(self)->view;
  return view.com.lpVtbl->QueryInterface(&view.com, iid, out);
}
ULONG STDMETHODCALLTYPE add_ref_view22(WebView22* self) {
  return fake_webview2::add_ref(*owner_of(self)->view_refs);
}
ULONG STDMETHODCALLTYPE release_view22(WebView22* self) {
  return fake_webview2::release(*owner_of(self)->view_refs);
}
HRESULT STDMETHODCALLTYPE query_view14(WebView14* self, REFIID iid, void** out) {
  FakeView& view = owner_of(self)->view;
  return view.com.lpVtbl->QueryInterface(&view.com, iid, out);
}
ULONG STDMETHODCALLTYPE add_ref_view14(WebView14* self) {
  return fake_webview2::add_ref(*owner_of(self)->view_refs);
}
ULONG STDMETHODCALLTYPE release_view14(WebView14* self) {
  return fake_webview2::release(*owner_of(self)->view_refs);
}
ULONG STDMETHODCALLTYPE add_ref_settings(Settings* self) {
  return fake_webview2::add_ref(*owner_of(self)->settings_refs);
}
ULONG STDMETHODCALLTYPE release_settings(Settings* self) {
  return fake_webview2::release(*owner_of(self)->settings_refs);
}

/// Whether `owner` is closed; a call on it is then logged.
bool refused(const FakeController* owner, const char* method) {
  if (!owner->closed) {
    return false;
  }
  std::fprintf(stderr, "fake runtime: %s on a closed web view\n", method);
  std::fflush(stderr);
  return true;
}

HRESULT STDMETHODCALLTYPE get_settings(WebView* self, Settings** out) {
  if (refused(owner_of(self), "get_Settings")) {
    return kInvalidState;
  }
  // The web view's one settings object, handed out with a reference.
  FakeController* owner = owner_of(self);
  fake_webview2::add_ref(*owner->settings_refs);
  *out = &owner->settings;
  return S_OK;
}
void CALLBACK raise_failure(HWND, UINT, UINT_PTR timer, DWORD);

// The process failures still to raise, whether the series has begun, and the
// timer of the next one.
std::string failures;
bool failing = false;
UINT_PTR failure_timer = 0;

// The page loaded again: the next failure follows a little later.
void loaded_again() {
  if (failing && !failures.empty() && failure_timer == 0) {
    failure_timer = later(300, &raise_failure);
  }
}

HRESULT STDMETHODCALLTYPE navigate(WebView* self, LPCWSTR uri) {
  FakeController* owner = owner_of(self);
  if (refused(owner, "Navigate")) {
    return kInvalidState;
  }
  // "You must wait for the completion handler to finish before the injected
  // script is ready to run": a document loaded before then may miss it.
  if (owner->script_added && !owner->script_ready) {
    say("navigation before the document script was ready");
  }
  say("navigate", uri);
  fake_webview2::navigate_later(self, uri);
  if (start.empty()) {
    start = uri;
  } else if (start == uri) {
    loaded_again();
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE reload(WebView* self) {
  if (refused(owner_of(self), "Reload")) {
    return kInvalidState;
  }
  say("reload");
  fake_webview2::reload_later(self);
  loaded_again();
  return S_OK;
}

/// Keeps a handler the shell registers, as the runtime does until Close.
template <class Args, class Given>
void keep_handler(EventHandler<Args>*& slot, Given* handler) {
  slot = reinterpret_cast<EventHandler<Args>*>(handler);
  slot->lpVtbl->AddRef(slot);
}
template <class Args>
void let_go(EventHandler<Args>*& slot) {
  if (slot != nullptr) {
    slot->lpVtbl->Release(slot);
    slot = nullptr;
  }
}

HRESULT STDMETHODCALLTYPE add_failed(WebView* self, ProcessFailedHandler* handler, EventToken*) {
  if (refused(owner_of(self), "add_ProcessFailed")) {
    return kInvalidState;
  }
  say("event handler ProcessFailed");
  keep_handler(on_failed, handler);
  say("process failure handler");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_resource(WebView* self, WebResourceRequestedHandler* handler,
                                       EventToken*) {
  if (refused(owner_of(self), "add_WebResourceRequested")) {
    return kInvalidState;
  }
  say("event handler WebResourceRequested");
  keep_handler(on_resource, handler);
  return S_OK;
}
// The plain filter takes documents' requests only: ICoreWebView2_22 exists
// "to receive WebResourceRequested events for service workers, shared
// workers and different origin iframes".
HRESULT STDMETHODCALLTYPE add_filter(WebView* self, LPCWSTR uri, int context) {
  if (refused(owner_of(self), "AddWebResourceRequestedFilter")) {
    return kInvalidState;
  }
  say("resource filter", uri);
  fake_webview2::add_resource_filter(self, uri, context, fake_webview2::kSourceDocument);
  return S_OK;
}
// "API returns E_INVALIDARG if requestSourceKinds equals to zero."
HRESULT STDMETHODCALLTYPE add_filter_for_sources(WebView22* self, LPCWSTR uri, int context,
                                                 int kinds) {
  FakeController* owner = owner_of(self);
  if (refused(owner, "AddWebResourceRequestedFilterWithRequestSourceKinds")) {
    return kInvalidState;
  }
  if (kinds == 0) {
    return E_INVALIDARG;
  }
  say("resource filter", uri,
      kinds == kRequestSourceKindsAll ? " from every source" : " from some sources");
  fake_webview2::add_resource_filter(&owner->view.com, uri, context, static_cast<unsigned>(kinds));
  return S_OK;
}
FullTable<WebView22Vtbl, 125> view22_table{};
WebView22Vtbl& view22_vtbl = view22_table.declared;

// The document script's registration, completed later through the loop.
Handler* script_handler = nullptr;
FakeController* script_owner = nullptr;

void CALLBACK script_registered(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Handler* handler = script_handler;
  script_handler = nullptr;
  if (handler == nullptr) {
    return;
  }
  // A closed web view runs no more handlers.
  if (!script_owner->closed) {
    script_owner->script_ready = true;
    say("document script ready");
    // Invoke(HRESULT, LPCWSTR id): the id as a string, the handler's to read.
    static wchar_t script_id[] = L"fake-script-1";
    handler->lpVtbl->Invoke(handler, S_OK, script_id);
  }
  handler->lpVtbl->Release(handler);
}

HRESULT STDMETHODCALLTYPE add_script(WebView* self, LPCWSTR, ScriptAddedHandler* handler) {
  FakeController* owner = owner_of(self);
  if (refused(owner, "AddScriptToExecuteOnDocumentCreated")) {
    return kInvalidState;
  }
  say("document script");
  owner->script_added = true;
  if (handler == nullptr) {
    owner->script_ready = true;
    return S_OK;
  }
  const char* mode = std::getenv("FAKE_WEBVIEW2_SCRIPT");
  if (mode != nullptr && std::strcmp(mode, "never") == 0) {
    say("document script held");
    return S_OK;
  }
  script_handler = reinterpret_cast<Handler*>(handler);
  script_handler->lpVtbl->AddRef(script_handler);
  script_owner = owner;
  // How long the runtime takes is not documented; "asynchronously" is.
  later(100, &script_registered);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_message(WebView* self, WebMessageReceivedHandler* handler,
                                      EventToken*) {
  if (refused(owner_of(self), "add_WebMessageReceived")) {
    return kInvalidState;
  }
  say("web message handler");
  say("event handler WebMessageReceived");
  fake_webview2::keep_message_handler(
      reinterpret_cast<EventHandler<WebMessageReceivedArgs>*>(handler));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_close(WebView* self, WindowCloseRequestedHandler* handler,
                                    EventToken*) {
  if (refused(owner_of(self), "add_WindowCloseRequested")) {
    return kInvalidState;
  }
  say("event handler WindowCloseRequested");
  keep_handler(on_close, handler);
  return S_OK;
}
FullTable<WebViewVtbl, 61> view_table{};
WebViewVtbl& view_vtbl = view_table.declared;

// --- certificate errors (ICoreWebView2_14) ---------------------------------------
EventHandler<CertificateErrorArgs>* on_certificate = nullptr;
int certificate_action = -1;

HRESULT STDMETHODCALLTYPE add_certificate(WebView14* self, CertificateErrorHandler* handler,
                                          EventToken*) {
  if (refused(owner_of(self), "add_ServerCertificateErrorDetected")) {
    return kInvalidState;
  }
  say("event handler ServerCertificateErrorDetected");
  keep_handler(on_certificate, handler);
  say("certificate handler");
  return S_OK;
}
FullTable<WebView14Vtbl, 109> view14_table{};
WebView14Vtbl& view14_vtbl = view14_table.declared;

HRESULT STDMETHODCALLTYPE certificate_uri(CertificateErrorArgs*, LPWSTR* uri) {
  *uri = task_string(current_uri.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_certificate_action(CertificateErrorArgs*, int action) {
  certificate_action = action;
  return S_OK;
}
const CertificateErrorArgsVtbl kCertificateVtbl{&query,   &keep,   &keep,
                                                nullptr,  &certificate_uri,
                                                nullptr,  nullptr, &put_certificate_action};
CertificateErrorArgs certificate_args{&kCertificateVtbl};

WebView* sender();

/// A load of `uri` whose server certificate cannot be verified. Unhandled,
/// or left at DEFAULT, the runtime shows its warning page for a navigation
/// (whether that page lets the user go on, the documentation does not say);
/// CANCEL fails the load, ALWAYS_ALLOW loads it all the same.
void certificate_error(const wchar_t* uri) {
  current_uri = uri;
  certificate_action = 2;  // COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT
  if (on_certificate != nullptr) {
    on_certificate->lpVtbl->Invoke(on_certificate, sender(), &certificate_args);
  }
  say("unverified certificate", uri,
      certificate_action == kCertificateErrorCancel ? ": the load was cancelled"
      : certificate_action == 0                     ? ": the page was shown all the same"
                                                    : ": the warning page was shown");
}

// A runtime from before ICoreWebView2_22 (FAKE_WEBVIEW2_BEFORE_22 set) denies
// it; one from before ICoreWebView2_14 (FAKE_WEBVIEW2_BEFORE_14) denies both.
HRESULT STDMETHODCALLTYPE query_view(WebView* self, REFIID iid, void** out) {
  if (IsEqualIID(iid, kIidWebView14)) {
    if (std::getenv("FAKE_WEBVIEW2_BEFORE_14") != nullptr) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    fake_webview2::add_ref(*owner_of(self)->view_refs);
    *out = &reinterpret_cast<FakeView*>(self)->certified;
    return S_OK;
  }
  if (IsEqualIID(iid, kIidWebView22)) {
    if (std::getenv("FAKE_WEBVIEW2_BEFORE_22") != nullptr ||
        std::getenv("FAKE_WEBVIEW2_BEFORE_14") != nullptr) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    fake_webview2::add_ref(*owner_of(self)->view_refs);
    *out = &reinterpret_cast<FakeView*>(self)->newer;
    return S_OK;
  }
  if (!one_of(iid, kIidWebView)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  fake_webview2::add_ref(*owner_of(self)->view_refs);
  *out = self;
  return S_OK;
}

/// Lets go of every handler of the current web view, as Close does.
void let_go_of_handlers() {
  fake_webview2::let_go_of_navigation_handlers();
  let_go(on_resource);
  let_go(on_failed);
  let_go(on_certificate);
  let_go(on_close);
  fake_webview2::let_go_of_message_handler();
}

/// Closes a controller: its handlers go, and so does its window.
void shut(FakeController* owner) {
  owner->closed = true;
  if (owner == current) {
    let_go_of_handlers();
  }
  if (owner->child != nullptr) {
    DestroyWindow(owner->child);
  }
}

// --- the controller ---------------------------------------------------------------
HRESULT STDMETHODCALLTYPE put_visible(Controller* self, BOOL visible) {
  if (refused(owner_of(self), "put_IsVisible")) {
    return kInvalidState;
  }
  say(visible ? "visible" : "hidden");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_bounds(Controller* self, RECT bounds) {
  FakeController* owner = owner_of(self);
  if (refused(owner, "put_Bounds")) {
    return kInvalidState;
  }
  if (owner->child != nullptr) {
    MoveWindow(owner->child, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
  }
  std::fprintf(stderr, "fake runtime: bounds %ld x %ld\n", bounds.right - bounds.left,
               bounds.bottom - bounds.top);
  std::fflush(stderr);
  return S_OK;
}
// "Moves focus into WebView": the page has keys from here on, until its
// window loses focus.
HRESULT STDMETHODCALLTYPE move_focus(Controller* self, int) {
  FakeController* owner = owner_of(self);
  if (refused(owner, "MoveFocus")) {
    return kInvalidState;
  }
  if (owner->child != nullptr) {
    SetFocus(owner->child);
    owner->focused = true;
    say("page focused");
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE moved(Controller* self) {
  if (refused(owner_of(self), "NotifyParentWindowPositionChanged")) {
    return kInvalidState;
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE close(Controller* self) {
  say("controller closed");
  FakeController* owner = owner_of(self);
  // Microsoft's sample closes before the parent goes; the client does so in
  // the parent's WM_DESTROY, while both windows still exist.
  std::fprintf(stderr, "fake runtime: at Close the parent window %s, the web view's window %s\n",
               IsWindow(parent) ? "exists" : "is gone",
               owner->child != nullptr && IsWindow(owner->child) ? "exists" : "is gone");
  std::fflush(stderr);
  owner->closed_by_client = true;
  if (!owner->closed) {
    shut(owner);
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_view(Controller* self, WebView** out) {
  FakeController* owner = owner_of(self);
  if (refused(owner, "get_CoreWebView2")) {
    return kInvalidState;
  }
  fake_webview2::add_ref(*owner->view_refs);
  *out = &owner->view.com;
  return S_OK;
}
FullTable<ControllerVtbl, 26> controller_table{};
ControllerVtbl& controller_vtbl = controller_table.declared;

// --- the window the runtime puts into the parent ---------------------------------
constexpr wchar_t kChildClass[] = L"fake_webview2_window";

/// Answers a pending creation with E_ABORT: "If this is caused by a call to
/// DestroyWindow, the creation completed handler will be invoked before
/// DestroyWindow returns".
void abort_creation(FakeController* owner) {
  Handler* handler = owner->creating;
  if (handler == nullptr) {
    return;
  }
  owner->creating = nullptr;
  owner->closed = true;
  say("controller creation aborted inside DestroyWindow");
  InsideHandler inside;
  handler->lpVtbl->Invoke(handler, E_ABORT, nullptr);
  handler->lpVtbl->Release(handler);
  say("controller creation handler returned");
}

LRESULT CALLBACK child_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* owner = reinterpret_cast<FakeController*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (owner != nullptr) {
    if (message == WM_KILLFOCUS && owner->focused) {
      owner->focused = false;
      say("page lost focus");
    } else if (message == WM_SYSKEYDOWN && wparam == VK_F4) {
      // How the runtime's own window treats Alt+F4 is not documented; the
      // stand-in's leaves it to the system, which closes the top-level window.
      say(owner->focused ? "Alt+F4 pressed in the page" : "Alt+F4 pressed in the web view's window");
    } else if (message == WM_DESTROY) {
      owner->child = nullptr;
      abort_creation(owner);
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND make_child(HWND parent_window, FakeController* owner) {
  static ATOM registered = 0;
  HINSTANCE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&child_procedure), &module);
  if (registered == 0) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = &child_procedure;
    description.hInstance = module;
    description.lpszClassName = kChildClass;
    registered = RegisterClassExW(&description);
  }
  HWND child = CreateWindowExW(0, kChildClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                               0, 0, parent_window, nullptr, module, nullptr);
  if (child != nullptr) {
    SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  return child;
}

// Hosts report that on Alt+Tab or from the taskbar Windows may hand focus
// straight to the web view's window, so that the parent never sees
// WM_SETFOCUS; how a real runtime's window takes part in that is not
// documented. The stand-in routes it so on every activation of the parent:
// focus meant for the parent as it is activated goes to the child window,
// where it does not give the page focus (only MoveFocus does).
bool activating = false;
LRESULT CALLBACK route_focus(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    activating = reinterpret_cast<HWND>(wparam) == parent;
  } else if (code == HCBT_SETFOCUS) {
    const bool routed = activating && reinterpret_cast<HWND>(wparam) == parent &&
                        current != nullptr && !current->closed && current->child != nullptr;
    activating = false;
    if (routed) {
      say("focus routed to the web view's window");
      SetFocus(current->child);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// --- the series of events, once the start address is loading ---------------------
/// Whom an event comes from; after the client's Close no event may come.
WebView* sender() {
  if (current->closed_by_client) {
    say("an event raised after Close");
  }
  return &current->view.com;
}

// window.close() in the top-level document. "The app should close the
// WebView and related app window if that makes sense to the app"; what the
// runtime does when no handler answers is not documented for current
// runtimes (early ones ended the page's renderer, leaving the window blank:
// WV2F#119): the stand-in only says that nothing answered.
void close_request() {
  if (on_close == nullptr) {
    say("window.close() from the page, and no handler answers it");
    return;
  }
  on_close->lpVtbl->Invoke(on_close, sender(), nullptr);
  say("window.close() from the page, answered");
}

/// One report of a failure to the current web view. When the browser process
/// exited, the runtime has closed the controller by the time its handler runs.
void report_failure(int kind) {
  if (on_failed == nullptr) {
    say("a failure reported to no handler");
    return;
  }
  failed_kind = kind;
  std::fprintf(stderr, "fake runtime: process failed, kind %d\n", kind);
  std::fflush(stderr);
  EventHandler<ProcessFailedArgs>* handler = on_failed;
  handler->lpVtbl->AddRef(handler);
  FakeController* gone = kind == kBrowserProcessExited ? current : nullptr;
  if (gone != nullptr) {
    gone->closed = true;
  }
  handler->lpVtbl->Invoke(handler, sender(), &failed_args);
  handler->lpVtbl->Release(handler);
  // The controller's handlers go, and its window with the browser process
  // (which the window belongs to, guess: as with windowed hosting generally).
  if (gone != nullptr) {
    shut(gone);
  }
}

// "e" in FAKE_WEBVIEW2_FAILURES: the environment's BrowserProcessExited for
// the browser of the current web view. Where it stands beside that browser's
// kind 0 report is the order played, as the runtime guarantees none.
const std::string kEnvironmentToken = "e";

void announce_browser_exit() {
  if (current == nullptr) {
    return;
  }
  // The browser is gone whichever report comes first, and its controller
  // with it; its handlers go with the kind 0 report.
  current->closed = true;
  fake_webview2::announce_browser_exit(*current->environment);
}

void CALLBACK raise_failure(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  failure_timer = 0;
  if (failures.empty() || on_failed == nullptr) {
    return;
  }
  const auto comma = failures.find(',');
  std::string failure = failures.substr(0, comma);
  failures = comma == std::string::npos ? std::string{} : failures.substr(comma + 1);
  // One failure may come as several reports, back to back (a renderer that
  // went with its browser): in the order given.
  int kind = 0;
  for (std::size_t at = 0; at <= failure.size();) {
    const auto plus = failure.find('+', at);
    const std::string one = failure.substr(at, plus == std::string::npos ? plus : plus - at);
    if (one == kEnvironmentToken) {
      announce_browser_exit();
    } else {
      kind = static_cast<int>(std::strtol(one.c_str(), nullptr, 10));
      report_failure(kind);
    }
    if (plus == std::string::npos) {
      break;
    }
    at = plus + 1;
  }
  // A renderer that stops answering may answer again, or exit, without a
  // reload from the shell: the next failure follows all the same; so after a
  // frame's renderer, which the shell need not recover.
  if (kind == kRenderProcessUnresponsive || kind == kFrameRenderProcessExited) {
    loaded_again();
  }
}

bool played = false;

/// The process failures that FAKE_WEBVIEW2_FAILURES names, from now on: after
/// the page's messages, whose replies a reload would discard.
void start_failures() {
  if (const char* named = std::getenv("FAKE_WEBVIEW2_FAILURES")) {
    failures = named;
    failing = true;
    loaded_again();
  }
}

void CALLBACK play_events(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // A web view made again after a failure meets no second series; one that
  // never loaded a page (its script held) meets none at all.
  if (played || start.empty()) {
    return;
  }
  played = true;
  fake_webview2::play_page_navigations(start);
  // Any process on the desktop can post to the window: messages of the
  // application's range with addresses that point nowhere must change nothing.
  for (UINT message = WM_APP; message < WM_APP + 64; ++message) {
    PostMessageW(parent, message, 0x5EEDF00D, 0x1);
  }
  say("foreign messages posted");
  fake_webview2::play_new_window_requests(start);
  fake_webview2::offer_requests(sender(), on_resource);
  close_request();
  fake_webview2::play_messages(sender(), start, &fake_webview2::follow_link, &start_failures);
  certificate_error(start.c_str());
  certificate_error(L"https://elsewhere.example/frame");
  say("events played");
}

HRESULT STDMETHODCALLTYPE create_response(Environment*, IStream* content, int status,
                                          LPCWSTR reason, LPCWSTR headers,
                                          WebResourceResponse** out) {
  *out = fake_webview2::make_response(content, status, reason, headers);
  return S_OK;
}

/// Whether the first creation of `what` is to fail, counting this one.
bool fails_first(const char* what, int& made) {
  const char* named = std::getenv("FAKE_WEBVIEW2_FAIL_FIRST");
  return ++made == 1 && named != nullptr && std::strcmp(named, what) == 0;
}

/// A code named by the environment variable `name` (hexadecimal), if set.
bool named_code(const char* name, HRESULT& code) {
  const char* named = std::getenv(name);
  if (named == nullptr) {
    return false;
  }
  code = static_cast<HRESULT>(std::strtoul(named, nullptr, 16));
  return true;
}

// The creation being answered, and how.
FakeController* answering = nullptr;
HRESULT controller_outcome = S_OK;

void CALLBACK controller_ready(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  FakeController* made = answering;
  Handler* handler = made->creating;
  // Answered already, with E_ABORT as its window went.
  if (handler == nullptr) {
    return;
  }
  made->creating = nullptr;
  std::fprintf(stderr, "fake runtime: controller 0x%08lX\n",
               static_cast<unsigned long>(controller_outcome));
  std::fflush(stderr);
  if (SUCCEEDED(controller_outcome)) {
    current = made;
  } else {
    made->closed = true;
    if (made->child != nullptr) {
      DestroyWindow(made->child);
    }
  }
  handler->lpVtbl->Invoke(handler, controller_outcome,
                          SUCCEEDED(controller_outcome) ? &made->com : nullptr);
  handler->lpVtbl->Release(handler);
  if (SUCCEEDED(controller_outcome)) {
    later(500, &play_events);
  }
}

// --- the running copy's record in the data folder --------------------------------
// Copies that share a data folder share one browser process, and their
// options must match: a copy whose options differ gets ERROR_INVALID_STATE
// (WV2F#2323, a maintainer's answer; CreateCoreWebView2Controller's
// reference). How the runtime knows the running copy's options is not
// documented: the stand-in keeps them, with the creating process's integrity
// level (an elevated copy beside an ordinary one breaks the later one,
// photino.NET#162), in a file of the data folder that goes with its process.
std::wstring data_folder_path;
/// The options of the last creation, as read through their getters.
std::wstring options_seen;
bool folder_held_otherwise = false;
HANDLE own_record = INVALID_HANDLE_VALUE;

std::wstring integrity_level() {
  // Wine run by root starts every process at High: a copy at another level
  // (an ordinary one beside an elevated one) is named by this switch.
  if (const wchar_t* named = _wgetenv(L"FAKE_WEBVIEW2_INTEGRITY")) {
    return named;
  }
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return L"unknown";
  }
  alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[64] = {};
  DWORD size = 0;
  std::wstring level = L"unknown";
  if (GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &size)) {
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    level = std::to_wstring(*GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1));
  }
  CloseHandle(token);
  return level;
}

void meet_running_copy() {
  if (data_folder_path.empty() || own_record != INVALID_HANDLE_VALUE) {
    return;
  }
  // The runtime reads WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS itself: it is
  // part of the options the running copy's must match.
  const wchar_t* arguments = _wgetenv(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
  const std::wstring own_settings = options_seen + L"arguments from the environment=" +
                                    (arguments != nullptr ? arguments : L"") + L"\n" +
                                    L"integrity=" + integrity_level() + L"\n";
  const std::wstring path = data_folder_path + L"\\fake-webview2-running";
  HANDLE running = CreateFileW(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (running != INVALID_HANDLE_VALUE) {
    wchar_t theirs[2048] = {};
    DWORD got = 0;
    ReadFile(running, theirs, sizeof theirs - sizeof(wchar_t), &got, nullptr);
    CloseHandle(running);
    folder_held_otherwise = own_settings != theirs;
    say(folder_held_otherwise ? "the data folder is in use by a copy with other settings"
                              : "the data folder is in use by a copy with the same settings");
    return;
  }
  // Kept open for the life of the process, and gone with it.
  own_record = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (own_record != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(own_record, own_settings.c_str(),
              static_cast<DWORD>(own_settings.size() * sizeof(wchar_t)), &written, nullptr);
  }
}

/// Whether this creation of a controller (counting from 1) is the one that
/// FAKE_WEBVIEW2_HOLD_CONTROLLER names, which is never answered.
bool held(int asked) {
  const char* named = std::getenv("FAKE_WEBVIEW2_HOLD_CONTROLLER");
  return named != nullptr && std::strtol(named, nullptr, 10) == asked;
}

HRESULT STDMETHODCALLTYPE create_controller(Environment* self, HWND window,
                                            ControllerCompletedHandler* handler) {
  static int asked = 0;
  static HHOOK focus_hook = nullptr;
  auto* made = new FakeController{};
  made->com.lpVtbl = &controller_vtbl;
  made->view.com.lpVtbl = &view_vtbl;
  made->view.owner = made;
  made->view.newer.lpVtbl = &view22_vtbl;
  made->view.certified.lpVtbl = &view14_vtbl;
  made->settings.lpVtbl = fake_webview2::settings_table(&add_ref_settings, &release_settings);
  made->refs = &fake_webview2::count_new("controller");
  made->view_refs = &fake_webview2::count_new("web view");
  made->settings_refs = &fake_webview2::count_new("settings");
  made->environment = fake_webview2::environment_of(self);
  parent = window;
  made->child = make_child(window, made);
  if (focus_hook == nullptr) {
    focus_hook = SetWindowsHookExW(WH_CBT, &route_focus, nullptr, GetCurrentThreadId());
  }
  made->creating = reinterpret_cast<Handler*>(handler);
  made->creating->lpVtbl->AddRef(made->creating);
  if (held(++asked)) {
    say("controller held");
    return S_OK;
  }
  static int failed = 0;
  if (folder_held_otherwise) {
    controller_outcome = kInvalidState;
  } else if (!named_code("FAKE_WEBVIEW2_CONTROLLER_OUTCOME", controller_outcome)) {
    controller_outcome = fails_first("controller", failed) ? E_FAIL : S_OK;
  }
  answering = made;
  later(50, &controller_ready);
  return S_OK;
}
FullTable<Environment5Vtbl, sizeof(Environment5Vtbl) / sizeof(void*)> environment_table{
    .declared = {.base = {&fake_webview2::query_environment, &fake_webview2::add_ref_environment,
                          &fake_webview2::release_environment, &create_controller,
                          &create_response},
                 .get_BrowserVersionString = nullptr,
                 .add_NewBrowserVersionAvailable = nullptr,
                 .remove_NewBrowserVersionAvailable = nullptr,
                 .CreateWebResourceRequest = nullptr,
                 .CreateCoreWebView2CompositionController = nullptr,
                 .CreateCoreWebView2PointerInfo = nullptr,
                 .GetAutomationProviderForWindow = nullptr,
                 .add_BrowserProcessExited = &fake_webview2::add_browser_exited,
                 .remove_BrowserProcessExited = &fake_webview2::remove_browser_exited}};
const Environment5Vtbl& kEnvironmentVtbl = environment_table.declared;

// Interface names for the log of slots that nothing here answers.
constexpr char kEnvironmentName[] = "ICoreWebView2Environment5";
constexpr char kControllerName[] = "ICoreWebView2Controller";
constexpr char kWebViewName[] = "ICoreWebView2";
constexpr char kWebView14Name[] = "ICoreWebView2_14";
constexpr char kWebView22Name[] = "ICoreWebView2_22";
/// PostWebMessageAsJson, which the shell's declarations leave untyped.
constexpr std::size_t kPostJsonSlot = 32;

void fill_tables() {
  view_vtbl.QueryInterface = &query_view;
  view22_vtbl.QueryInterface = &query_view22;
  view22_vtbl.AddRef = &add_ref_view22;
  view22_vtbl.Release = &release_view22;
  view22_vtbl.AddWebResourceRequestedFilterWithRequestSourceKinds = &add_filter_for_sources;
  view14_vtbl.QueryInterface = &query_view14;
  view14_vtbl.AddRef = &add_ref_view14;
  view14_vtbl.Release = &release_view14;
  view14_vtbl.add_ServerCertificateErrorDetected = &add_certificate;
  view_vtbl.AddRef = &add_ref_view;
  view_vtbl.Release = &release_view;
  view_vtbl.get_Settings = &get_settings;
  view_vtbl.Navigate = &navigate;
  view_vtbl.Reload = &reload;
  view_vtbl.add_ProcessFailed = &add_failed;
  view_vtbl.AddScriptToExecuteOnDocumentCreated = &add_script;
  view_vtbl.add_WebMessageReceived = &add_message;
  fake_webview2::fill_navigation_slots(view_vtbl);
  view_vtbl.add_WebResourceRequested = &add_resource;
  view_vtbl.AddWebResourceRequestedFilter = &add_filter;
  controller_vtbl.QueryInterface = &query_controller;
  controller_vtbl.AddRef = &add_ref_controller;
  controller_vtbl.Release = &release_controller;
  controller_vtbl.put_IsVisible = &put_visible;
  controller_vtbl.put_Bounds = &put_bounds;
  controller_vtbl.MoveFocus = &move_focus;
  controller_vtbl.NotifyParentWindowPositionChanged = &moved;
  controller_vtbl.Close = &close;
  controller_vtbl.get_CoreWebView2 = &get_view;
  view_vtbl.PostWebMessageAsString = &fake_webview2::post_string;
  view_table.all[kPostJsonSlot] = reinterpret_cast<Slot>(&fake_webview2::post_json);
  view_vtbl.add_WindowCloseRequested = &add_close;
  fill_unmodelled<kEnvironmentName>(environment_table.all);
  fill_unmodelled<kControllerName>(controller_table.all);
  fill_unmodelled<kWebViewName>(view_table.all);
  fill_unmodelled<kWebView14Name>(view14_table.all);
  fill_unmodelled<kWebView22Name>(view22_table.all);
}

void CALLBACK answer(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Handler* handler = pending;
  pending = nullptr;
  std::fprintf(stderr, "fake runtime: answering 0x%08lX\n", static_cast<unsigned long>(outcome));
  std::fflush(stderr);
  if (SUCCEEDED(outcome)) {
    fill_tables();
    meet_running_copy();
  }
  // A browser process of its own each time: an environment of its own.
  Environment* made = nullptr;
  if (SUCCEEDED(outcome)) {
    made = reinterpret_cast<Environment*>(&fake_webview2::make_environment(kEnvironmentVtbl)->com);
  }
  handler->lpVtbl->Invoke(handler, outcome, made);
  handler->lpVtbl->Release(handler);
}

/// One option, read through its getter as the runtime reads it.
void say_option(const char* name, HRESULT (STDMETHODCALLTYPE* getter)(EnvironmentOptions*, LPWSTR*),
                EnvironmentOptions* options) {
  LPWSTR value = nullptr;
  const HRESULT got = getter(options, &value);
  const wchar_t* shown = FAILED(got) ? L"(failed)" : value != nullptr ? value : L"(none)";
  std::fprintf(stderr, "fake runtime: option %s %ls\n", name, shown);
  std::fflush(stderr);
  options_seen += std::wstring{name, name + std::strlen(name)} + L"=" + shown + L"\n";
  CoTaskMemFree(value);
}

void say_options(IUnknown* given) {
  options_seen.clear();
  if (given == nullptr) {
    say("options none");
    return;
  }
  void* asked = nullptr;
  if (FAILED(given->QueryInterface(kIidEnvironmentOptions, &asked))) {
    say("options without their interface");
    return;
  }
  auto* options = static_cast<EnvironmentOptions*>(asked);
  say_option("TargetCompatibleBrowserVersion", options->lpVtbl->get_TargetCompatibleBrowserVersion,
             options);
  say_option("AdditionalBrowserArguments", options->lpVtbl->get_AdditionalBrowserArguments,
             options);
  say_option("Language", options->lpVtbl->get_Language, options);
  options->lpVtbl->Release(options);
}

void say_own_file() {
  HMODULE self = nullptr;
  wchar_t path[MAX_PATH] = L"";
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&say_own_file), &self);
  GetModuleFileNameW(self, path, MAX_PATH);
  say("loaded from", path);
}

}  // namespace

WebView* fake_webview2::live_view() {
  return current != nullptr && !current->closed ? &current->view.com : nullptr;
}
bool fake_webview2::closed_view(WebView* view, const char* method) {
  return refused(owner_of(view), method);
}

namespace {
/// Whether the client called this copy's export.
bool called = false;
}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(BOOL flag, int runtime_type, LPCWSTR data_folder,
                                                IUnknown* options, Handler* handler) {
  // The flag is a one-byte bool: the official loader leaves the rest of the
  // register as it was.
  std::fprintf(stderr, "fake runtime: flag %d, type %d, data folder %ls\n", flag & 0xFF, runtime_type,
               data_folder != nullptr ? data_folder : L"(none)");
  std::fflush(stderr);
  called = true;
  say_own_file();
  say_options(options);
  // A library planted beside the client, as in a downloads folder, must not
  // be what a load by name finds.
  // Asked for the application's folder by name, the library is found: the
  // search by name alone is what must pass it over.
  HMODULE planted = LoadLibraryW(L"dromik_planted.dll");
  say(planted != nullptr ? "a library beside the client loads by name"
                         : "no library beside the client loads by name");
  HMODULE beside =
      LoadLibraryExW(L"dromik_planted.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  say(beside != nullptr ? "a library beside the client is there" : "no library beside the client");
  if (const HRESULT apartment = fake_webview2::check_apartment(); FAILED(apartment)) {
    std::fprintf(stderr, "fake runtime: returning 0x%08lX\n", static_cast<unsigned long>(apartment));
    std::fflush(stderr);
    return apartment;
  }
  fake_webview2::watch_thread();
  if (handler == nullptr) {
    return E_POINTER;
  }
  // The runtime asks the handler for its own interface before it keeps it.
  void* asked = nullptr;
  if (FAILED(handler->lpVtbl->QueryInterface(
          handler, shell::webview2::com::kIidEnvironmentCompletedHandler, &asked))) {
    std::fprintf(stderr, "fake runtime: the handler denies its interface\n");
    return E_NOINTERFACE;
  }
  // The documented creation codes, returned by the call itself as
  // Microsoft's sample expects them.
  HRESULT refused_now = S_OK;
  const DWORD found =
      data_folder != nullptr ? GetFileAttributesW(data_folder) : INVALID_FILE_ATTRIBUTES;
  if (found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    say("a file stands where the data folder goes");
    refused_now = HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
  } else {
    named_code("FAKE_WEBVIEW2_SYNC_OUTCOME", refused_now);
  }
  if (FAILED(refused_now)) {
    std::fprintf(stderr, "fake runtime: returning 0x%08lX\n",
                 static_cast<unsigned long>(refused_now));
    std::fflush(stderr);
    static_cast<Handler*>(asked)->lpVtbl->Release(static_cast<Handler*>(asked));
    return refused_now;
  }
  pending = static_cast<Handler*>(asked);
  data_folder_path = data_folder != nullptr ? data_folder : L"";
  const char* named = std::getenv("FAKE_WEBVIEW2_OUTCOME");
  outcome = named != nullptr ? static_cast<HRESULT>(std::strtoul(named, nullptr, 16)) : E_FAIL;
  static int made = 0;
  if (fails_first("environment", made)) {
    outcome = E_FAIL;
  }
  later(50, &answer);
  fake_webview2::load_companion_later();
  return S_OK;
}

// At the process's end: what the client still holds of what it was given.
// Only the copy that the client called reports (a copy of the stand-in may
// be loaded under another name, as the planted library).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH && called) {
    fake_webview2::say_what_the_client_holds();
  }
  return TRUE;
}
