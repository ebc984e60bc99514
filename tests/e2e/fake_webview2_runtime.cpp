// A stand-in for the WebView2 runtime's client DLL, for Wine where no runtime
// exists: it exports the environment entry point, checks what the shell
// hands it, and answers through the completion handler, later and on the
// caller's thread as the runtime does, with the HRESULT named by the
// environment variable FAKE_WEBVIEW2_OUTCOME (hexadecimal). With 0 it goes on
// as a runtime would: an environment, a controller and a web view that log
// what the shell asks of them on standard error, and that put a fixed series
// of navigations, new-window requests and resource requests to the shell.
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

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

using namespace shell::webview2;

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
HRESULT STDMETHODCALLTYPE navigate(WebView*, LPCWSTR uri) {
  say("navigate", uri);
  if (start.empty()) {
    start = uri;
  }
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

void CALLBACK play_events(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  const std::wstring plain = L"http://" + start.substr(std::wcslen(L"https://"));
  navigation(L"https://elsewhere.example/");
  navigation((start + L"dashboard/laser?bridge=installed#x").c_str());
  navigation(plain.c_str());
  frame_navigation(L"https://elsewhere.example/frame");
  frame_navigation((start + L"frame").c_str());
  new_window(L"https://elsewhere.example/popup");
  new_window((start + L"opened").c_str());
  resource(L"https://app.localhost/");
  resource(L"https://elsewhere.example/script.js");
  say("events played");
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

void CALLBACK controller_ready(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Handler* handler = controller_handler;
  controller_handler = nullptr;
  handler->lpVtbl->Invoke(handler, S_OK, &controller);
  handler->lpVtbl->Release(handler);
  SetTimer(nullptr, 0, 500, &play_events);
}

HRESULT STDMETHODCALLTYPE create_controller(Environment*, HWND window,
                                            ControllerCompletedHandler* handler) {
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
  view_vtbl.QueryInterface = &query;
  view_vtbl.AddRef = view_vtbl.Release = &keep;
  view_vtbl.get_Settings = &get_settings;
  view_vtbl.Navigate = &navigate;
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

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(BOOL flag, int runtime_type, LPCWSTR data_folder,
                                                IUnknown* options, Handler* handler) {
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
