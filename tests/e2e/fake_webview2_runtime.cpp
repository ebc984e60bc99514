// A stand-in for the WebView2 runtime's client DLL, for Wine where no runtime
// exists: it exports the environment entry point, checks what the shell
// hands it, and answers through the completion handler, later and on the
// caller's thread as the runtime does, with the HRESULT named by the
// environment variable FAKE_WEBVIEW2_OUTCOME (hexadecimal). With 0 it goes on
// as a runtime would: an environment, a controller and a web view that log
// what the shell asks of them on standard error, and that put a fixed series
// of navigations, new-window requests and resource requests to the shell.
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
// - a copy whose options or integrity level differ from those of the copy
//   running on the same data folder gets 0x8007139F at controller creation
//   (FAKE_WEBVIEW2_INTEGRITY names this copy's level, for Wine as root);
// - after the browser process exited the controller and its web view are
//   closed: every call but Close fails with 0x8007139F and is logged, the
//   handlers are released, and the child window goes.
// FAKE_WEBVIEW2_FAIL_FIRST ("environment" or "controller") fails the first
// creation of that kind with E_FAIL; FAKE_WEBVIEW2_FAILURES (comma-separated
// process failures, each one or more kinds joined by "+" that are reported
// back to back for one failure) raises them one by one once the events are
// played, each after the page has loaded again (or, after an unresponsive
// renderer, without that). FAKE_WEBVIEW2_HOLD_CONTROLLER=N never answers the
// N-th controller creation, unless its window is destroyed.
//
// Not modelled: reference counts (every object lives as long as the process),
// the environment's BrowserProcessExited (the shell registers no handler for
// it), and anything that the documentation leaves open, as said where it
// matters below.
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "com/webview2.hpp"
#include "fake_webview2/fake.hpp"
#include "fake_webview2/resources.hpp"
#include "fake_webview2/response.hpp"
#include "fake_webview2/settings.hpp"
#include "fake_webview2/web_messages.hpp"

namespace {

using namespace fake_webview2;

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

// Every object here is static and lives as long as the process: reference
// counts need not be kept.
template <class T>
HRESULT STDMETHODCALLTYPE query(T* self, REFIID, void** out) {
  *out = self;
  return S_OK;
}
template <class T>
ULONG STDMETHODCALLTYPE keep(T*) {
  return 1;
}

EventHandler<NavigationStartingArgs>* on_starting = nullptr;
EventHandler<NavigationStartingArgs>* on_frame_starting = nullptr;
EventHandler<NewWindowRequestedArgs>* on_new_window = nullptr;
EventHandler<WebResourceRequestedArgs>* on_resource = nullptr;
EventHandler<IUnknown>* on_close = nullptr;
HWND parent = nullptr;
std::wstring current_uri;
// The first address the shell loads, "https://<host>/"; the events are built on it.
std::wstring start;
BOOL cancelled = FALSE;
BOOL handled = FALSE;

// --- the event arguments ------------------------------------------------------
HRESULT STDMETHODCALLTYPE starting_uri(NavigationStartingArgs*, LPWSTR* uri) {
  *uri = task_string(current_uri.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_cancel(NavigationStartingArgs*, BOOL value) {
  cancelled = value;
  return S_OK;
}
FullTable<NavigationStartingArgsVtbl, 10> starting_table{
    {&query, &keep, &keep, &starting_uri, nullptr, nullptr, nullptr, nullptr, &put_cancel}};
NavigationStartingArgs starting_args{&starting_table.declared};

HRESULT STDMETHODCALLTYPE new_window_uri(NewWindowRequestedArgs*, LPWSTR* uri) {
  *uri = task_string(current_uri.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_handled(NewWindowRequestedArgs*, BOOL value) {
  handled = value;
  return S_OK;
}
FullTable<NewWindowRequestedArgsVtbl, 11> new_window_table{
    {&query, &keep, &keep, &new_window_uri, nullptr, nullptr, &put_handled}};
NewWindowRequestedArgs new_window_args{&new_window_table.declared};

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
};
/// The newest controller: the one the events and failures are put to.
FakeController* current = nullptr;

FakeController* owner_of(WebView* view) { return reinterpret_cast<FakeView*>(view)->owner; }
FakeController* owner_of(Controller* controller) {
  return reinterpret_cast<FakeController*>(controller);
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
  *out = settings_object();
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
    failure_timer = SetTimer(nullptr, 0, 300, &raise_failure);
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
  document_replaced();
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
  document_replaced();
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
HRESULT STDMETHODCALLTYPE add_starting(WebView* self, NavigationStartingHandler* handler,
                                       EventToken*) {
  if (refused(owner_of(self), "add_NavigationStarting")) {
    return kInvalidState;
  }
  say("event handler NavigationStarting");
  keep_handler(on_starting, handler);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_frame_starting(WebView* self, NavigationStartingHandler* handler,
                                             EventToken*) {
  if (refused(owner_of(self), "add_FrameNavigationStarting")) {
    return kInvalidState;
  }
  say("event handler FrameNavigationStarting");
  keep_handler(on_frame_starting, handler);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_new_window(WebView* self, NewWindowRequestedHandler* handler,
                                         EventToken*) {
  if (refused(owner_of(self), "add_NewWindowRequested")) {
    return kInvalidState;
  }
  say("event handler NewWindowRequested");
  keep_handler(on_new_window, handler);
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
  add_resource_filter(self, uri, context, kSourceDocument);
  return S_OK;
}
// "API returns E_INVALIDARG if requestSourceKinds equals to zero."
HRESULT STDMETHODCALLTYPE add_filter_for_sources(WebView22*, LPCWSTR uri, int context, int kinds) {
  if (kinds == 0) {
    return E_INVALIDARG;
  }
  say("resource filter", uri,
      kinds == kRequestSourceKindsAll ? " from every source" : " from some sources");
  add_resource_filter(&current->view.com, uri, context, static_cast<unsigned>(kinds));
  return S_OK;
}
FullTable<WebView22Vtbl, 125> view22_table{};
WebView22Vtbl& view22_vtbl = view22_table.declared;
WebView22 view22{&view22_vtbl};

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
  SetTimer(nullptr, 0, 100, &script_registered);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_message(WebView* self, WebMessageReceivedHandler* handler,
                                      EventToken*) {
  if (refused(owner_of(self), "add_WebMessageReceived")) {
    return kInvalidState;
  }
  say("web message handler");
  say("event handler WebMessageReceived");
  keep_message_handler(reinterpret_cast<EventHandler<WebMessageReceivedArgs>*>(handler));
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

// A runtime from before ICoreWebView2_22 (FAKE_WEBVIEW2_BEFORE_22 set) denies it.
HRESULT STDMETHODCALLTYPE query_view(WebView* self, REFIID iid, void** out) {
  if (IsEqualIID(iid, kIidWebView22)) {
    if (std::getenv("FAKE_WEBVIEW2_BEFORE_22") != nullptr) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = &view22;
    return S_OK;
  }
  *out = self;
  return S_OK;
}

/// Lets go of every handler of the current web view, as Close does.
void let_go_of_handlers() {
  let_go(on_starting);
  let_go(on_frame_starting);
  let_go(on_new_window);
  let_go(on_resource);
  let_go(on_failed);
  let_go(on_close);
  let_go_of_message_handler();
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
WebView* sender() { return &current->view.com; }

void navigation(const wchar_t* uri) {
  current_uri = uri;
  cancelled = FALSE;
  on_starting->lpVtbl->Invoke(on_starting, sender(), &starting_args);
  say("navigation", uri, cancelled ? " cancelled" : " allowed");
  if (!cancelled) {
    document_replaced();
  }
}

void frame_navigation(const wchar_t* uri) {
  current_uri = uri;
  cancelled = FALSE;
  if (on_frame_starting == nullptr) {
    say("frame navigation", uri, " unguarded");
    return;
  }
  on_frame_starting->lpVtbl->Invoke(on_frame_starting, sender(), &starting_args);
  say("frame navigation", uri, cancelled ? " cancelled" : " allowed");
}

void new_window(const wchar_t* uri) {
  current_uri = uri;
  handled = FALSE;
  on_new_window->lpVtbl->Invoke(on_new_window, sender(), &new_window_args);
  say("new window", uri, handled ? " handled" : " open");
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
  handler->lpVtbl->Invoke(handler, &current->view.com, &failed_args);
  handler->lpVtbl->Release(handler);
  // The controller's handlers go, and its window with the browser process
  // (which the window belongs to, guess: as with windowed hosting generally).
  if (gone != nullptr) {
    shut(gone);
  }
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
    kind = static_cast<int>(std::strtol(one.c_str(), nullptr, 10));
    report_failure(kind);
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

void CALLBACK play_events(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // A web view made again after a failure meets no second series.
  if (played) {
    return;
  }
  played = true;
  const std::wstring plain = L"http://" + start.substr(std::wcslen(L"https://"));
  navigation(L"https://elsewhere.example/");
  navigation((start + L"dashboard/laser?bridge=installed#x").c_str());
  navigation(plain.c_str());
  frame_navigation(L"https://elsewhere.example/frame");
  frame_navigation((start + L"frame").c_str());
  // Any process on the desktop can post to the window: messages of the
  // application's range with addresses that point nowhere must change nothing.
  for (UINT message = WM_APP; message < WM_APP + 64; ++message) {
    PostMessageW(parent, message, 0x5EEDF00D, 0x1);
  }
  say("foreign messages posted");
  new_window(L"https://elsewhere.example/popup");
  new_window((start + L"opened").c_str());
  offer_requests(sender(), on_resource);
  close_request();
  play_messages(sender(), start, &navigation);
  say("events played");
  if (const char* named = std::getenv("FAKE_WEBVIEW2_FAILURES")) {
    failures = named;
    failing = true;
    loaded_again();
  }
}

HRESULT STDMETHODCALLTYPE create_response(Environment*, IStream* content, int status,
                                          LPCWSTR reason, LPCWSTR headers,
                                          WebResourceResponse** out) {
  *out = make_response(content, status, reason, headers);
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
    SetTimer(nullptr, 0, 500, &play_events);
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
  const std::wstring own_settings = options_seen + L"integrity=" + integrity_level() + L"\n";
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

HRESULT STDMETHODCALLTYPE create_controller(Environment*, HWND window,
                                            ControllerCompletedHandler* handler) {
  static int asked = 0;
  static HHOOK focus_hook = nullptr;
  auto* made = new FakeController{};
  made->com.lpVtbl = &controller_vtbl;
  made->view.com.lpVtbl = &view_vtbl;
  made->view.owner = made;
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
  SetTimer(nullptr, 0, 50, &controller_ready);
  return S_OK;
}
FullTable<EnvironmentVtbl, 8> environment_table{
    {&query, &keep, &keep, &create_controller, &create_response}};
Environment environment{&environment_table.declared};

// Interface names for the log of slots that nothing here answers.
constexpr char kEnvironmentName[] = "ICoreWebView2Environment";
constexpr char kControllerName[] = "ICoreWebView2Controller";
constexpr char kWebViewName[] = "ICoreWebView2";
constexpr char kWebView22Name[] = "ICoreWebView2_22";
constexpr char kStartingName[] = "ICoreWebView2NavigationStartingEventArgs";
constexpr char kNewWindowName[] = "ICoreWebView2NewWindowRequestedEventArgs";
/// PostWebMessageAsJson, which the shell's declarations leave untyped.
constexpr std::size_t kPostJsonSlot = 32;

void fill_tables() {
  view_vtbl.QueryInterface = &query_view;
  view22_vtbl.QueryInterface = &query;
  view22_vtbl.AddRef = view22_vtbl.Release = &keep;
  view22_vtbl.AddWebResourceRequestedFilterWithRequestSourceKinds = &add_filter_for_sources;
  view_vtbl.AddRef = view_vtbl.Release = &keep;
  view_vtbl.get_Settings = &get_settings;
  view_vtbl.Navigate = &navigate;
  view_vtbl.Reload = &reload;
  view_vtbl.add_ProcessFailed = &add_failed;
  view_vtbl.AddScriptToExecuteOnDocumentCreated = &add_script;
  view_vtbl.add_WebMessageReceived = &add_message;
  view_vtbl.add_NavigationStarting = &add_starting;
  view_vtbl.add_FrameNavigationStarting = &add_frame_starting;
  view_vtbl.add_NewWindowRequested = &add_new_window;
  view_vtbl.add_WebResourceRequested = &add_resource;
  view_vtbl.AddWebResourceRequestedFilter = &add_filter;
  controller_vtbl.QueryInterface = &query;
  controller_vtbl.AddRef = controller_vtbl.Release = &keep;
  controller_vtbl.put_IsVisible = &put_visible;
  controller_vtbl.put_Bounds = &put_bounds;
  controller_vtbl.MoveFocus = &move_focus;
  controller_vtbl.NotifyParentWindowPositionChanged = &moved;
  controller_vtbl.Close = &close;
  controller_vtbl.get_CoreWebView2 = &get_view;
  view_vtbl.PostWebMessageAsString = &post_string;
  view_table.all[kPostJsonSlot] = reinterpret_cast<Slot>(&post_json);
  view_vtbl.add_WindowCloseRequested = &add_close;
  fill_unmodelled<kEnvironmentName>(environment_table.all);
  fill_unmodelled<kControllerName>(controller_table.all);
  fill_unmodelled<kWebViewName>(view_table.all);
  fill_unmodelled<kWebView22Name>(view22_table.all);
  fill_unmodelled<kStartingName>(starting_table.all);
  fill_unmodelled<kNewWindowName>(new_window_table.all);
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
  handler->lpVtbl->Invoke(handler, outcome, SUCCEEDED(outcome) ? &environment : nullptr);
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

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(BOOL flag, int runtime_type, LPCWSTR data_folder,
                                                IUnknown* options, Handler* handler) {
  // The flag is a one-byte bool: the official loader leaves the rest of the
  // register as it was.
  std::fprintf(stderr, "fake runtime: flag %d, type %d, data folder %ls\n", flag & 0xFF, runtime_type,
               data_folder != nullptr ? data_folder : L"(none)");
  std::fflush(stderr);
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
  SetTimer(nullptr, 0, 50, &answer);
  return S_OK;
}
