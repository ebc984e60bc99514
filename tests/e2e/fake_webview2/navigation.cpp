// Navigations as Microsoft documents them for ICoreWebView2 (its reference,
// `ref:`, and the concept page on navigation events, `concept:`):
// - "the corresponding NavigationStarting event is raised sometime after
//   Navigate runs" (ref: Navigate); Reload raises every navigation event
//   too (ref: Reload): both are played later, through the loop, one navigation at a time
//   (overlapping navigations are documented as possible, but not how the
//   earlier one then ends: the stand-in lets each end before the next);
// - the order NavigationStarting, SourceChanged, ContentLoading,
//   HistoryChanged, DOMContentLoaded, NavigationCompleted (concept:); one
//   NavigationId for each navigation to a new document, kept by its
//   redirects, which raise NavigationStarting again with IsRedirected;
// - SourceChanged only "when the Source property changes": not for a
//   reload, nor for a navigation to the address already shown (ref:
//   add_SourceChanged);
// - same-document navigations (a fragment, history.pushState) raise neither
//   NavigationStarting nor ContentLoading, and keep their NavigationId; the
//   source changes (concept:; ref: add_ContentLoading). Whether
//   HistoryChanged follows is not said: the stand-in raises only
//   SourceChanged;
// - "Navigations initiated via WebView2 APIs are considered as user
//   initiated" (ref: NavigationStartingEventArgs get_IsUserInitiated):
//   Navigate and Reload raise NavigationStarting with IsUserInitiated TRUE;
// - after a cancel "the content of the current page is intact", but "For
//   performance reasons, GET HTTP requests may happen, while the host is
//   responding. You may set cookies"; it ends with NavigationCompleted and
//   OPERATION_CANCELED (ref: NavigationStartingEventArgs get_Cancel); the
//   stand-in sends the request every time. Navigations to about:
//   are cancellable "unless msWebView2CancellableAboutNavigations feature
//   flag is disabled" (older runtimes ignored the cancel: not modelled);
// - a top-level navigation to a scheme of another application raises
//   NavigationStarting, then LaunchingExternalUriScheme, whose default is a
//   dialog that asks before the launch, then NavigationCompleted with
//   CONNECTION_ABORTED (Microsoft's design note for that event); frames the same, except
//   that a cross-origin frame without a user gesture is not let launch;
// - frames' navigations raise FrameNavigationStarting only (ref:
//   add_FrameNavigationStarting);
// - NewWindowRequested: with Handled set and no NewWindow, "no window
//   loads"; without either the runtime opens its own popup window
//   (ref: NewWindowRequestedEventArgs put_Handled; add_NewWindowRequested).
// DOMContentLoaded belongs to ICoreWebView2_2, which the stand-in does not
// offer: it is only logged.
#include "navigation.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <map>
#include <string>
#include <type_traits>

#include "fake.hpp"
#include "parts.hpp"
#include "web_messages.hpp"

namespace fake_webview2 {
namespace {

using namespace shell::webview2::com;

/// A handler the shell registered, its arguments each event's own interface.
using Registered = EventHandler<void>;

/// The events of this part, and the handler registered for each.
enum Event { kStarting, kFrameStarting, kNewWindow, kSourceChanged, kContentLoading,
             kHistoryChanged, kCompleted, kEvents };
Registered* handlers[kEvents] = {};

/// Raises `event` to its handler, if one is registered.
void raise(Event event, WebView* view, void* args) {
  if (Registered* handler = handlers[event]) {
    handler->lpVtbl->AddRef(handler);
    handler->lpVtbl->Invoke(handler, view, args);
    handler->lpVtbl->Release(handler);
  }
}

template <Event event, class Handler>
HRESULT STDMETHODCALLTYPE add(WebView* view, Handler* handler, EventToken* token) {
  static const char* const kNames[] = {
      "add_NavigationStarting", "add_FrameNavigationStarting", "add_NewWindowRequested",
      "add_SourceChanged",      "add_ContentLoading",          "add_HistoryChanged",
      "add_NavigationCompleted"};
  if (closed_view(view, kNames[event])) {
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  if (handler == nullptr) {
    return E_INVALIDARG;
  }
  say_line(std::string{"event handler "} + (kNames[event] + std::strlen("add_")));
  // One handler an event is all the shell ever registers.
  if (handlers[event] != nullptr) {
    handlers[event]->lpVtbl->Release(handlers[event]);
  }
  handlers[event] = reinterpret_cast<Registered*>(handler);
  handlers[event]->lpVtbl->AddRef(handlers[event]);
  if (token != nullptr) {
    token->value = event + 1;
  }
  return S_OK;
}

// --- what a web view shows ----------------------------------------------------------
/// Each web view's source. A new one's is not documented; the stand-in says
/// about:blank, the empty document a new browsing context starts with.
std::map<WebView*, std::wstring> sources;
std::wstring& source_of(WebView* view) {
  auto found = sources.find(view);
  if (found == sources.end()) {
    found = sources.emplace(view, L"about:blank").first;
  }
  return found->second;
}

HRESULT STDMETHODCALLTYPE get_source(WebView* view, LPWSTR* uri) {
  if (closed_view(view, "get_Source")) {
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  if (uri == nullptr) {
    return E_POINTER;
  }
  *uri = task_string(source_of(view).c_str());
  return S_OK;
}

// --- the events' arguments ------------------------------------------------------
// Each object starts with the interface the handler sees, and lives while
// the handler runs.
struct Starting {
  NavigationStartingArgs com;
  const wchar_t* uri;
  UINT64 id;
  BOOL user;
  BOOL redirected;
  BOOL cancel;
};
Starting* starting_of(NavigationStartingArgs* args) { return reinterpret_cast<Starting*>(args); }
HRESULT STDMETHODCALLTYPE starting_uri(NavigationStartingArgs* args, LPWSTR* uri) {
  *uri = task_string(starting_of(args)->uri);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE starting_user(NavigationStartingArgs* args, BOOL* user) {
  *user = starting_of(args)->user;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE starting_redirected(NavigationStartingArgs* args, BOOL* redirected) {
  *redirected = starting_of(args)->redirected;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_cancel(NavigationStartingArgs* args, BOOL* cancel) {
  *cancel = starting_of(args)->cancel;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_cancel(NavigationStartingArgs* args, BOOL cancel) {
  starting_of(args)->cancel = cancel;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE starting_id(NavigationStartingArgs* args, UINT64* id) {
  *id = starting_of(args)->id;
  return S_OK;
}
const NavigationStartingArgsVtbl kStartingVtbl{
    &query,       &keep,      &keep,       &starting_uri, &starting_user, &starting_redirected,
    nullptr,      &get_cancel, &put_cancel, &starting_id};

struct NewWindow {
  NewWindowRequestedArgs com;
  const wchar_t* uri;
  BOOL user;
  BOOL handled;
};
NewWindow* new_window_of(NewWindowRequestedArgs* args) {
  return reinterpret_cast<NewWindow*>(args);
}
HRESULT STDMETHODCALLTYPE new_window_uri(NewWindowRequestedArgs* args, LPWSTR* uri) {
  *uri = task_string(new_window_of(args)->uri);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_handled(NewWindowRequestedArgs* args, BOOL handled) {
  new_window_of(args)->handled = handled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_handled(NewWindowRequestedArgs* args, BOOL* handled) {
  *handled = new_window_of(args)->handled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE new_window_user(NewWindowRequestedArgs* args, BOOL* user) {
  *user = new_window_of(args)->user;
  return S_OK;
}
const NewWindowRequestedArgsVtbl kNewWindowVtbl{
    &query,   &keep,        &keep,        &new_window_uri, nullptr,
    nullptr,  &put_handled, &get_handled, &new_window_user};

struct SourceChange {
  SourceChangedArgs com;
  BOOL new_document;
};
HRESULT STDMETHODCALLTYPE is_new_document(SourceChangedArgs* args, BOOL* value) {
  *value = reinterpret_cast<SourceChange*>(args)->new_document;
  return S_OK;
}
const SourceChangedArgsVtbl kSourceChangedVtbl{&query, &keep, &keep, &is_new_document};

struct Loading {
  ContentLoadingArgs com;
  UINT64 id;
};
HRESULT STDMETHODCALLTYPE is_error_page(ContentLoadingArgs*, BOOL* value) {
  *value = FALSE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE loading_id(ContentLoadingArgs* args, UINT64* id) {
  *id = reinterpret_cast<Loading*>(args)->id;
  return S_OK;
}
const ContentLoadingArgsVtbl kLoadingVtbl{&query, &keep, &keep, &is_error_page, &loading_id};

struct Completion {
  NavigationCompletedArgs com;
  UINT64 id;
  BOOL success;
  int status;
};
Completion* completion_of(NavigationCompletedArgs* args) {
  return reinterpret_cast<Completion*>(args);
}
HRESULT STDMETHODCALLTYPE is_success(NavigationCompletedArgs* args, BOOL* value) {
  *value = completion_of(args)->success;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE error_status(NavigationCompletedArgs* args, int* value) {
  *value = completion_of(args)->status;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE completed_id(NavigationCompletedArgs* args, UINT64* id) {
  *id = completion_of(args)->id;
  return S_OK;
}
static_assert(std::is_standard_layout_v<Starting> && std::is_standard_layout_v<NewWindow> &&
              std::is_standard_layout_v<SourceChange> && std::is_standard_layout_v<Loading> &&
              std::is_standard_layout_v<Completion>);
const NavigationCompletedArgsVtbl kCompletedVtbl{&query,        &keep,         &keep,
                                                 &is_success,   &error_status, &completed_id};

// --- one navigation, from its start to its end ----------------------------------------
/// A top-level navigation: where to, whether a user's gesture started it,
/// and where its server redirects it, if anywhere.
struct Navigation {
  WebView* view;
  std::wstring uri;
  bool user;
  std::wstring redirect;
};

UINT64 last_id = 0;

std::wstring scheme_of(const std::wstring& uri) {
  const auto colon = uri.find(L':');
  std::wstring scheme = colon == std::wstring::npos ? std::wstring{} : uri.substr(0, colon);
  for (auto& c : scheme) {
    c = static_cast<wchar_t>(towlower(c));
  }
  return scheme;
}
bool over_http(const std::wstring& uri) {
  const std::wstring scheme = scheme_of(uri);
  return scheme == L"http" || scheme == L"https";
}
/// Schemes that the browser does not load itself but hands to the system.
bool external(const std::wstring& uri) {
  static const wchar_t* const kOwn[] = {L"http",  L"https", L"about",     L"data",
                                        L"file",  L"blob",  L"javascript"};
  const std::wstring scheme = scheme_of(uri);
  return std::ranges::none_of(kOwn, [&scheme](const wchar_t* own) { return scheme == own; });
}

/// Raises NavigationStarting; whether the navigation goes ahead.
bool ask_top(WebView* view, const std::wstring& uri, UINT64 id, bool user, bool redirected) {
  char detail[96];
  (void)std::snprintf(detail, sizeof detail, " (id %llu, user-initiated %d, redirected %d)",
                      static_cast<unsigned long long>(id), user ? 1 : 0, redirected ? 1 : 0);
  say("NavigationStarting", uri.c_str(), detail);
  Starting args{{&kStartingVtbl}, uri.c_str(), id, user, redirected, FALSE};
  if (handlers[kStarting] == nullptr) {
    say("navigation", uri.c_str(), " unguarded");
    return true;
  }
  raise(kStarting, view, &args.com);
  say("navigation", uri.c_str(), args.cancel ? " cancelled" : " allowed");
  return args.cancel == FALSE;
}

void complete(WebView* view, const std::wstring& uri, UINT64 id, int status) {
  const bool success = status < 0;
  Completion args{{&kCompletedVtbl}, id, success ? TRUE : FALSE, success ? 0 : status};
  const char* name = status == kWebErrorOperationCanceled  ? ", OPERATION_CANCELED"
                     : status == kWebErrorConnectionAborted ? ", CONNECTION_ABORTED"
                                                             : "";
  std::fprintf(stderr,
               "fake runtime: NavigationCompleted %ls (id %llu) IsSuccess %d%s; source %ls\n",
               uri.c_str(), static_cast<unsigned long long>(id), success ? 1 : 0, name,
               source_of(view).c_str());
  std::fflush(stderr);
  raise(kCompleted, view, &args.com);
}
constexpr int kSucceeded = -1;

void change_source(WebView* view, const std::wstring& uri, bool new_document) {
  std::wstring& source = source_of(view);
  if (source == uri) {
    return;
  }
  source = uri;
  say(new_document ? "SourceChanged" : "SourceChanged, same document:", uri.c_str());
  SourceChange args{{&kSourceChangedVtbl}, new_document ? TRUE : FALSE};
  raise(kSourceChanged, view, &args.com);
}

/// One top-level navigation played to its end.
void play(const Navigation& navigation) {
  WebView* view = navigation.view;
  // A web view closed meanwhile raises nothing more.
  if (view != live_view()) {
    return;
  }
  const UINT64 id = ++last_id;
  std::wstring at = navigation.uri;
  bool redirected = false;
  for (;;) {
    if (!ask_top(view, at, id, navigation.user, redirected)) {
      if (over_http(at)) {
        say("request sent anyway", at.c_str());
      }
      complete(view, at, id, kWebErrorOperationCanceled);
      return;
    }
    if (redirected || navigation.redirect.empty() || !over_http(at)) {
      break;
    }
    say("302 from", at.c_str());
    at = navigation.redirect;
    redirected = true;
  }
  if (external(at)) {
    say("external launch", at.c_str(), ", once the default dialog has asked");
    complete(view, at, id, kWebErrorConnectionAborted);
    return;
  }
  if (scheme_of(at) == L"javascript") {
    // Not documented: whether such an address raises NavigationStarting at
    // all, and what follows one let through (a browser runs it in the
    // current document). The stand-in asks the handler and plays nothing
    // after a yes.
    say("javascript: address let through; what follows is not documented", at.c_str());
    return;
  }
  change_source(view, at, true);
  // Another document: replies posted to the one before are not delivered.
  document_replaced();
  Loading loading{{&kLoadingVtbl}, id};
  say("ContentLoading", at.c_str());
  raise(kContentLoading, view, &loading.com);
  say("HistoryChanged");
  raise(kHistoryChanged, view, nullptr);
  say("DOMContentLoaded", at.c_str());
  complete(view, at, id, kSucceeded);
}

// --- the navigations the shell starts, played through the loop --------------------
std::deque<Navigation> queued;
UINT_PTR queue_timer = 0;
bool playing = false;

void CALLBACK play_queued(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  queue_timer = 0;
  // A handler that pumps messages meets the rest later, not inside itself.
  if (playing || queued.empty()) {
    if (!queued.empty()) {
      queue_timer = later(10, &play_queued);
    }
    return;
  }
  const Navigation next = queued.front();
  queued.pop_front();
  playing = true;
  play(next);
  playing = false;
  if (!queued.empty() && queue_timer == 0) {
    queue_timer = later(10, &play_queued);
  }
}

void queue(Navigation navigation) {
  queued.push_back(std::move(navigation));
  if (queue_timer == 0) {
    queue_timer = later(10, &play_queued);
  }
}

// --- what the page does ------------------------------------------------------------
void link(const std::wstring& uri, bool user = true, const std::wstring& redirect = {}) {
  if (WebView* view = live_view()) {
    play(Navigation{view, uri, user, redirect});
  }
}

/// A same-document navigation: to `uri`, or to the fragment `fragment` of
/// the address shown.
void same_document(std::wstring uri, const wchar_t* fragment = nullptr) {
  WebView* view = live_view();
  if (view == nullptr) {
    return;
  }
  if (fragment != nullptr) {
    const std::wstring& shown = source_of(view);
    uri = shown.substr(0, shown.find(L'#')) + L"#" + fragment;
  }
  say("same-document navigation", uri.c_str());
  change_source(view, uri, false);
}

/// A frame's navigation; `cross_origin` tells whether the frame is of
/// another origin than the page.
void frame_navigation(const std::wstring& uri, bool user = false, bool cross_origin = true) {
  WebView* view = live_view();
  if (view == nullptr) {
    return;
  }
  bool go = true;
  if (handlers[kFrameStarting] == nullptr) {
    say("frame navigation", uri.c_str(), " unguarded");
  } else {
    Starting args{{&kStartingVtbl}, uri.c_str(), ++last_id, user ? TRUE : FALSE, FALSE, FALSE};
    raise(kFrameStarting, view, &args.com);
    say("frame navigation", uri.c_str(), args.cancel ? " cancelled" : " allowed");
    go = args.cancel == FALSE;
  }
  if (go && external(uri)) {
    say(cross_origin && !user ? "launch blocked: a frame of another origin, no user gesture,"
                              : "launch dialog shown for a frame's",
        uri.c_str());
  }
}

void new_window(const char* how, const std::wstring& uri, bool user) {
  WebView* view = live_view();
  if (view == nullptr) {
    return;
  }
  say(how);
  NewWindow args{{&kNewWindowVtbl}, uri.c_str(), user ? TRUE : FALSE, FALSE};
  raise(kNewWindow, view, &args.com);
  say("new window", uri.c_str(), args.handled ? " handled" : " open");
  if (!args.handled) {
    say("popup opened", uri.c_str());
  }
}

}  // namespace

void fill_navigation_slots(WebViewVtbl& table) {
  table.get_Source = &get_source;
  table.add_NavigationStarting = &add<kStarting, NavigationStartingHandler>;
  table.add_FrameNavigationStarting = &add<kFrameStarting, NavigationStartingHandler>;
  table.add_NewWindowRequested = &add<kNewWindow, NewWindowRequestedHandler>;
  table.add_SourceChanged = &add<kSourceChanged, SourceChangedHandler>;
  table.add_ContentLoading = &add<kContentLoading, ContentLoadingHandler>;
  table.add_HistoryChanged = &add<kHistoryChanged, HistoryChangedHandler>;
  table.add_NavigationCompleted = &add<kCompleted, NavigationCompletedHandler>;
}

void let_go_of_navigation_handlers() {
  for (Registered*& handler : handlers) {
    if (handler != nullptr) {
      handler->lpVtbl->Release(handler);
      handler = nullptr;
    }
  }
}

void navigate_later(WebView* view, const wchar_t* uri) { queue(Navigation{view, uri, true, {}}); }

void reload_later(WebView* view) { queue(Navigation{view, source_of(view), true, {}}); }

bool navigation_pending() { return playing || !queued.empty(); }

void follow_link(const wchar_t* uri) { link(uri); }

void play_page_navigations(const std::wstring& start) {
  const std::wstring host = start.substr(std::wcslen(L"https://"));
  // Links of the page, each followed by its user.
  link(L"https://elsewhere.example/");
  link(start + L"dashboard/laser?bridge=installed#x");
  link(L"http://" + host);
  // Redirects: off the service's host, and within it.
  link(start + L"moved", true, L"https://elsewhere.example/");
  link(start + L"old", true, start + L"new");
  // Every kind of address a page can send the top level to, by script.
  for (const wchar_t* address :
       {L"about:blank", L"about:srcdoc", L"data:text/html,<p>hello</p>", L"file:///C:/x",
        L"javascript:alert(1)", L"mailto:a@b", L"tel:+15550100", L"ms-settings:privacy"}) {
    link(address, false);
  }
  // Same-document navigations.
  same_document({}, L"section");
  same_document(start + L"dashboard/state");
  // Frames: a link of a frame with target=_top moves the top level, whose
  // navigations the documentation puts to NavigationStarting.
  say("a frame's link with target=_top");
  link(L"https://elsewhere.example/top");
  frame_navigation(L"https://elsewhere.example/frame");
  frame_navigation(start + L"frame", false, false);
  frame_navigation(L"ms-settings:privacy", true);
  frame_navigation(L"ms-settings:display", false);
}

void play_new_window_requests(const std::wstring& start) {
  new_window("window.open", L"https://elsewhere.example/popup", false);
  new_window("window.open", start + L"opened", false);
  new_window("a link with target=_blank", L"https://elsewhere.example/blank", true);
  new_window("Ctrl+click", start + L"ctrl-click", true);
  new_window("middle click", L"https://elsewhere.example/middle", true);
  new_window("the context menu's \"open in new window\"", start + L"context-menu", true);
  new_window("window.open() with no address", L"about:blank", false);
  // A file dropped onto the window opens it in a new one (reports of
  // current runtimes; the documentation says nothing of drops).
  new_window("a file dropped onto the window", L"file:///C:/Users/x/report.pdf", true);
}

}  // namespace fake_webview2
