// A stand-in for the WebView2 runtime's client DLL, for Wine where no runtime
// exists: it exports the environment entry point, checks what the shell
// hands it, and answers through the completion handler, later and on the
// caller's thread as the runtime does, with the HRESULT named by the
// environment variable FAKE_WEBVIEW2_OUTCOME (hexadecimal). With 0 it goes on
// as a runtime would: an environment, a controller and a web view that log
// what the shell asks of them on standard error, and that put a fixed series
// of navigations, new-window requests and resource requests to the shell.
// It logs what its export receives (the options object read through its
// getters, and the file it was loaded from). FAKE_WEBVIEW2_FAIL_FIRST
// ("environment" or "controller") fails the first creation of that kind with
// E_FAIL; FAKE_WEBVIEW2_FAILURES (process-failure kinds, comma-separated)
// raises them one by one once the events are played, each after the page has
// loaded again (or, after an unresponsive renderer, without that).
// FAKE_WEBVIEW2_HOLD_CONTROLLER=N never answers the N-th controller creation.
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "com/webview2.hpp"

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

/// One line "fake runtime: <what>[ <uri>][ <after>]" on standard error.
void say(const char* what, const wchar_t* uri = nullptr, const char* after = "") {
  if (uri != nullptr) {
    std::fprintf(stderr, "fake runtime: %s %ls%s\n", what, uri, after);
  } else {
    std::fprintf(stderr, "fake runtime: %s\n", what);
  }
  std::fflush(stderr);
}

LPWSTR task_string(const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  std::memcpy(copy, text, bytes);
  return copy;
}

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

// The handlers the shell registered, as the runtime calls them.
template <class Args>
struct EventHandler;
template <class Args>
struct EventHandlerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(EventHandler<Args>*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(EventHandler<Args>*);
  ULONG(STDMETHODCALLTYPE* Release)(EventHandler<Args>*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(EventHandler<Args>*, WebView*, Args*);
};
template <class Args>
struct EventHandler {
  const EventHandlerVtbl<Args>* lpVtbl;
};

EventHandler<NavigationStartingArgs>* on_starting = nullptr;
EventHandler<NavigationStartingArgs>* on_frame_starting = nullptr;
EventHandler<NewWindowRequestedArgs>* on_new_window = nullptr;
EventHandler<WebResourceRequestedArgs>* on_resource = nullptr;
HWND parent = nullptr;
std::wstring current_uri;
// The first address the shell loads, "https://<host>/"; the events are built on it.
std::wstring start;
BOOL cancelled = FALSE;
BOOL handled = FALSE;
WebResourceResponse* answered = nullptr;

// --- the event arguments ------------------------------------------------------
HRESULT STDMETHODCALLTYPE starting_uri(NavigationStartingArgs*, LPWSTR* uri) {
  *uri = task_string(current_uri.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_cancel(NavigationStartingArgs*, BOOL value) {
  cancelled = value;
  return S_OK;
}
const NavigationStartingArgsVtbl kStartingVtbl{&query,  &keep,   &keep,   &starting_uri, nullptr,
                                               nullptr, nullptr, nullptr, &put_cancel};
NavigationStartingArgs starting_args{&kStartingVtbl};

HRESULT STDMETHODCALLTYPE new_window_uri(NewWindowRequestedArgs*, LPWSTR* uri) {
  *uri = task_string(current_uri.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_handled(NewWindowRequestedArgs*, BOOL value) {
  handled = value;
  return S_OK;
}
const NewWindowRequestedArgsVtbl kNewWindowVtbl{&query,  &keep,   &keep,       &new_window_uri,
                                                nullptr, nullptr, &put_handled};
NewWindowRequestedArgs new_window_args{&kNewWindowVtbl};

HRESULT STDMETHODCALLTYPE request_uri(WebResourceRequest*, LPWSTR* uri) {
  *uri = task_string(current_uri.c_str());
  return S_OK;
}
const WebResourceRequestVtbl kRequestVtbl{&query, &keep, &keep, &request_uri};
WebResourceRequest request{&kRequestVtbl};

HRESULT STDMETHODCALLTYPE get_request(WebResourceRequestedArgs*, WebResourceRequest** out) {
  *out = &request;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_response(WebResourceRequestedArgs*, WebResourceResponse* value) {
  answered = value;
  return S_OK;
}
const WebResourceRequestedArgsVtbl kResourceVtbl{&query,       &keep,   &keep,
                                                 &get_request, nullptr, &put_response};
WebResourceRequestedArgs resource_args{&kResourceVtbl};

int failed_kind = 0;
HRESULT STDMETHODCALLTYPE get_failed_kind(ProcessFailedArgs*, int* kind) {
  *kind = failed_kind;
  return S_OK;
}
const ProcessFailedArgsVtbl kFailedVtbl{&query, &keep, &keep, &get_failed_kind};
ProcessFailedArgs failed_args{&kFailedVtbl};
EventHandler<ProcessFailedArgs>* on_failed = nullptr;

const WebResourceResponseVtbl kResponseVtbl{&query, &keep, &keep};
WebResourceResponse response{&kResponseVtbl};

// --- the web view ---------------------------------------------------------------
HRESULT STDMETHODCALLTYPE put_dev_tools(Settings*, BOOL enabled) {
  say(enabled ? "developer tools on" : "developer tools off");
  return S_OK;
}
SettingsVtbl settings_vtbl{};
Settings settings{&settings_vtbl};

HRESULT STDMETHODCALLTYPE get_settings(WebView*, Settings** out) {
  *out = &settings;
  return S_OK;
}
void CALLBACK raise_failure(HWND, UINT, UINT_PTR timer, DWORD);

// The process failures still to raise, and whether the series has begun.
std::string failures;
bool failing = false;

// The page loaded again: the next failure follows a little later.
void loaded_again() {
  if (failing && !failures.empty()) {
    SetTimer(nullptr, 0, 300, &raise_failure);
  }
}

HRESULT STDMETHODCALLTYPE navigate(WebView*, LPCWSTR uri) {
  say("navigate", uri);
  if (start.empty()) {
    start = uri;
  } else if (start == uri) {
    loaded_again();
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE reload(WebView*) {
  say("reload");
  loaded_again();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_failed(WebView*, ProcessFailedHandler* handler, EventToken*) {
  on_failed = reinterpret_cast<EventHandler<ProcessFailedArgs>*>(handler);
  on_failed->lpVtbl->AddRef(on_failed);
  say("process failure handler");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_starting(WebView*, NavigationStartingHandler* handler, EventToken*) {
  on_starting = reinterpret_cast<EventHandler<NavigationStartingArgs>*>(handler);
  on_starting->lpVtbl->AddRef(on_starting);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_frame_starting(WebView*, NavigationStartingHandler* handler,
                                             EventToken*) {
  on_frame_starting = reinterpret_cast<EventHandler<NavigationStartingArgs>*>(handler);
  on_frame_starting->lpVtbl->AddRef(on_frame_starting);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_new_window(WebView*, NewWindowRequestedHandler* handler,
                                         EventToken*) {
  on_new_window = reinterpret_cast<EventHandler<NewWindowRequestedArgs>*>(handler);
  on_new_window->lpVtbl->AddRef(on_new_window);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_resource(WebView*, WebResourceRequestedHandler* handler,
                                       EventToken*) {
  on_resource = reinterpret_cast<EventHandler<WebResourceRequestedArgs>*>(handler);
  on_resource->lpVtbl->AddRef(on_resource);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_filter(WebView*, LPCWSTR uri, int) {
  say("resource filter", uri);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_filter_for_sources(WebView22*, LPCWSTR uri, int, int kinds) {
  say("resource filter", uri,
      kinds == kRequestSourceKindsAll ? " from every source" : " from some sources");
  return S_OK;
}
WebView22Vtbl view22_vtbl{};
WebView22 view22{&view22_vtbl};
HRESULT STDMETHODCALLTYPE add_script(WebView*, LPCWSTR, ScriptAddedHandler*) {
  say("document script");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_message(WebView*, WebMessageReceivedHandler*, EventToken*) {
  say("web message handler");
  return S_OK;
}
WebViewVtbl view_vtbl{};
WebView view{&view_vtbl};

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

// --- the controller ---------------------------------------------------------------
HRESULT STDMETHODCALLTYPE put_visible(Controller*, BOOL visible) {
  say(visible ? "visible" : "hidden");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_bounds(Controller*, RECT bounds) {
  std::fprintf(stderr, "fake runtime: bounds %ld x %ld\n", bounds.right - bounds.left,
               bounds.bottom - bounds.top);
  std::fflush(stderr);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE move_focus(Controller*, int) { return S_OK; }
HRESULT STDMETHODCALLTYPE moved(Controller*) { return S_OK; }
HRESULT STDMETHODCALLTYPE close(Controller*) {
  say("controller closed");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_view(Controller*, WebView** out) {
  *out = &view;
  return S_OK;
}
ControllerVtbl controller_vtbl{};
Controller controller{&controller_vtbl};

// --- the series of events, once the start address is loading ---------------------
void navigation(const wchar_t* uri) {
  current_uri = uri;
  cancelled = FALSE;
  on_starting->lpVtbl->Invoke(on_starting, &view, &starting_args);
  say("navigation", uri, cancelled ? " cancelled" : " allowed");
}

void frame_navigation(const wchar_t* uri) {
  current_uri = uri;
  cancelled = FALSE;
  if (on_frame_starting == nullptr) {
    say("frame navigation", uri, " unguarded");
    return;
  }
  on_frame_starting->lpVtbl->Invoke(on_frame_starting, &view, &starting_args);
  say("frame navigation", uri, cancelled ? " cancelled" : " allowed");
}

void new_window(const wchar_t* uri) {
  current_uri = uri;
  handled = FALSE;
  on_new_window->lpVtbl->Invoke(on_new_window, &view, &new_window_args);
  say("new window", uri, handled ? " handled" : " open");
}

void resource(const wchar_t* uri) {
  current_uri = uri;
  answered = nullptr;
  on_resource->lpVtbl->Invoke(on_resource, &view, &resource_args);
  say("resource", uri, answered == &response ? " answered" : " left to the network");
}

void CALLBACK raise_failure(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (failures.empty() || on_failed == nullptr) {
    return;
  }
  const auto comma = failures.find(',');
  failed_kind = static_cast<int>(std::strtol(failures.substr(0, comma).c_str(), nullptr, 10));
  failures = comma == std::string::npos ? std::string{} : failures.substr(comma + 1);
  std::fprintf(stderr, "fake runtime: process failed, kind %d\n", failed_kind);
  std::fflush(stderr);
  EventHandler<ProcessFailedArgs>* handler = on_failed;
  handler->lpVtbl->Invoke(handler, &view, &failed_args);
  // A renderer that stops answering may answer again, or exit, without a
  // reload from the shell: the next failure follows all the same.
  if (failed_kind == 2) {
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
  resource(L"https://app.localhost/");
  resource(L"https://elsewhere.example/script.js");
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
  std::string body;
  char chunk[512];
  ULONG got = 0;
  while (content != nullptr && SUCCEEDED(content->Read(chunk, sizeof chunk, &got)) && got > 0) {
    body.append(chunk, got);
  }
  std::fprintf(stderr, "fake runtime: response %d %ls, %zu bytes\n", status, reason, body.size());
  std::wstring lines = headers;
  for (std::size_t at = 0; (at = lines.find(L"\r\n", at)) != std::wstring::npos;) {
    lines.replace(at, 2, L"\n");
  }
  std::fprintf(stderr, "fake runtime: headers\n%ls\nfake runtime: end of headers\n", lines.c_str());
  std::fflush(stderr);
  *out = &response;
  return S_OK;
}

Handler* controller_handler = nullptr;
HRESULT controller_outcome = S_OK;

/// Whether the first creation of `what` is to fail, counting this one.
bool fails_first(const char* what, int& made) {
  const char* named = std::getenv("FAKE_WEBVIEW2_FAIL_FIRST");
  return ++made == 1 && named != nullptr && std::strcmp(named, what) == 0;
}

void CALLBACK controller_ready(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Handler* handler = controller_handler;
  controller_handler = nullptr;
  std::fprintf(stderr, "fake runtime: controller 0x%08lX\n",
               static_cast<unsigned long>(controller_outcome));
  std::fflush(stderr);
  handler->lpVtbl->Invoke(handler, controller_outcome,
                          SUCCEEDED(controller_outcome) ? &controller : nullptr);
  handler->lpVtbl->Release(handler);
  if (SUCCEEDED(controller_outcome)) {
    SetTimer(nullptr, 0, 500, &play_events);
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
  if (held(++asked)) {
    say("controller held");
    return S_OK;
  }
  static int made = 0;
  controller_outcome = fails_first("controller", made) ? E_FAIL : S_OK;
  parent = window;
  controller_handler = reinterpret_cast<Handler*>(handler);
  controller_handler->lpVtbl->AddRef(controller_handler);
  SetTimer(nullptr, 0, 50, &controller_ready);
  return S_OK;
}
const EnvironmentVtbl kEnvironmentVtbl{&query, &keep, &keep, &create_controller, &create_response};
Environment environment{&kEnvironmentVtbl};

void fill_tables() {
  settings_vtbl.QueryInterface = &query;
  settings_vtbl.AddRef = settings_vtbl.Release = &keep;
  settings_vtbl.put_AreDevToolsEnabled = &put_dev_tools;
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
}

void CALLBACK answer(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Handler* handler = pending;
  pending = nullptr;
  std::fprintf(stderr, "fake runtime: answering 0x%08lX\n", static_cast<unsigned long>(outcome));
  std::fflush(stderr);
  if (SUCCEEDED(outcome)) {
    fill_tables();
  }
  handler->lpVtbl->Invoke(handler, outcome, SUCCEEDED(outcome) ? &environment : nullptr);
  handler->lpVtbl->Release(handler);
}

/// One option, read through its getter as the runtime reads it.
void say_option(const char* name, HRESULT (STDMETHODCALLTYPE* getter)(EnvironmentOptions*, LPWSTR*),
                EnvironmentOptions* options) {
  LPWSTR value = nullptr;
  const HRESULT got = getter(options, &value);
  std::fprintf(stderr, "fake runtime: option %s %ls\n", name,
               FAILED(got) ? L"(failed)" : value != nullptr ? value : L"(none)");
  std::fflush(stderr);
  CoTaskMemFree(value);
}

void say_options(IUnknown* given) {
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
  pending = static_cast<Handler*>(asked);
  const char* named = std::getenv("FAKE_WEBVIEW2_OUTCOME");
  outcome = named != nullptr ? static_cast<HRESULT>(std::strtoul(named, nullptr, 16)) : E_FAIL;
  static int made = 0;
  if (fails_first("environment", made)) {
    outcome = E_FAIL;
  }
  SetTimer(nullptr, 0, 50, &answer);
  return S_OK;
}
