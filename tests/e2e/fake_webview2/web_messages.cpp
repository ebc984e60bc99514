#include "web_messages.hpp"

#include <vector>

#include "navigation.hpp"
#include "parts.hpp"

namespace fake_webview2 {
namespace {

using namespace shell::webview2::com;

EventHandler<WebMessageReceivedArgs>* on_message = nullptr;

/// A message as a page posts it: a string, or any other JSON value.
struct Message {
  std::wstring label;
  std::wstring source;
  std::wstring text;
  bool is_string = true;
};

/// The JSON form of a string message, as get_WebMessageAsJson gives it.
std::wstring as_json(const std::wstring& text) {
  std::wstring json = L"\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      json += L'\\';
      json += c;
    } else if (c < 0x20) {
      wchar_t escaped[8];
      (void)swprintf(escaped, 8, L"\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + L"\"";
}

// --- the event's arguments ------------------------------------------------------
const Message* delivering = nullptr;

HRESULT STDMETHODCALLTYPE get_source(WebMessageReceivedArgs*, LPWSTR* source) {
  *source = task_string(delivering->source.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_json(WebMessageReceivedArgs*, LPWSTR* json) {
  *json = task_string(
      (delivering->is_string ? as_json(delivering->text) : delivering->text).c_str());
  return S_OK;
}
// "If the message is not a string, E_INVALIDARG is returned."
HRESULT STDMETHODCALLTYPE try_string(WebMessageReceivedArgs*, LPWSTR* text) {
  if (!delivering->is_string) {
    *text = nullptr;
    return E_INVALIDARG;
  }
  *text = task_string(delivering->text.c_str());
  return S_OK;
}
using GetJson = HRESULT(STDMETHODCALLTYPE*)(WebMessageReceivedArgs*, LPWSTR*);
constexpr std::size_t kJsonSlot = 4;
constexpr char kArgsName[] = "ICoreWebView2WebMessageReceivedEventArgs";
FullTable<WebMessageReceivedArgsVtbl, 6> args_table{};
WebMessageReceivedArgs args{&args_table.declared};

void fill_tables() {
  args_table.declared.QueryInterface = &query;
  args_table.declared.AddRef = args_table.declared.Release = &keep;
  args_table.declared.get_Source = &get_source;
  args_table.all[kJsonSlot] = reinterpret_cast<Slot>(static_cast<GetJson>(&get_json));
  args_table.declared.TryGetWebMessageAsString = &try_string;
  fill_unmodelled<kArgsName>(args_table.all);
}

// --- the replies ------------------------------------------------------------------
// "The message is delivered asynchronously. If a navigation occurs before
// the message is posted to the page, the message is discarded." The
// stand-in delivers replies once it is back in its loop.
struct Reply {
  std::wstring label;
};
std::vector<Reply> undelivered;

void CALLBACK deliver_replies(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  for (const Reply& reply : undelivered) {
    say_wide(L"reply to " + reply.label + L" delivered");
  }
  undelivered.clear();
}

void take_reply(const wchar_t* how, LPCWSTR text) {
  const std::wstring given = text != nullptr ? text : L"(null)";
  if (delivering == nullptr) {
    say_wide(std::wstring{L"reply outside a message handler, "} + how + L": " + given);
    return;
  }
  say_wide(L"reply to " + delivering->label + L", " + how + L": " + given);
  if (undelivered.empty()) {
    later(0, &deliver_replies);
  }
  undelivered.push_back(Reply{delivering->label});
}

void deliver(WebView* view, const Message& message) {
  say_wide(L"message " + message.label + L" from " + message.source);
  if (on_message == nullptr) {
    say("a message posted to no handler");
    return;
  }
  delivering = &message;
  on_message->lpVtbl->Invoke(on_message, view, &args);
  delivering = nullptr;
  say_wide(L"message " + message.label + L" handled");
}

// The series plays once the shell is done with the events before it (it
// navigates for an admitted new window, which would discard the replies),
// then the last message, overtaken by a navigation, once the series' replies
// are delivered.
WebView* playing_view = nullptr;
std::wstring playing_start;
void (*navigate_top)(const wchar_t*) = nullptr;
void (*when_played)() = nullptr;

void CALLBACK play_overtaken(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (on_message != nullptr) {
    static const Message overtaken{L"overtaken", playing_start,
                                   LR"({"cmd":"window|close","callback":17})"};
    deliver(playing_view, overtaken);
    navigate_top((playing_start + L"next").c_str());
  }
  say("messages played");
  if (when_played != nullptr) {
    when_played();
  }
}

void play_series(const std::wstring& start);

void CALLBACK play_series_now(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // A navigation of the shell's still to play would commit between a reply
  // and its delivery: the series waits until the page is quiet.
  if (navigation_pending()) {
    later(50, &play_series_now);
    return;
  }
  play_series(playing_start);
  later(100, &play_overtaken);
}

}  // namespace

void keep_message_handler(EventHandler<WebMessageReceivedArgs>* handler) {
  let_go_of_message_handler();
  on_message = handler;
  on_message->lpVtbl->AddRef(on_message);
}

void let_go_of_message_handler() {
  if (on_message != nullptr) {
    on_message->lpVtbl->Release(on_message);
    on_message = nullptr;
  }
}

HRESULT STDMETHODCALLTYPE post_string(WebView*, LPCWSTR text) {
  take_reply(L"as a string", text);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE post_json(WebView*, LPCWSTR json) {
  take_reply(L"as JSON", json);
  return S_OK;
}

void document_replaced() {
  for (const Reply& reply : undelivered) {
    say_wide(L"reply to " + reply.label + L" discarded: a navigation came first");
  }
  undelivered.clear();
}

void play_messages(WebView* view, const std::wstring& start, void (*navigate)(const wchar_t*),
                   void (*played)()) {
  fill_tables();
  playing_view = view;
  playing_start = start;
  navigate_top = navigate;
  when_played = played;
  later(100, &play_series_now);
}

namespace {

void play_series(const std::wstring& start) {
  const std::wstring app = L"https://app.localhost/";
  const std::wstring greet = LR"({"cmd":"greet","callback":)";
  std::wstring too_long = LR"({"cmd":"greet","callback":14,"payload":")";
  too_long.append(std::size_t{1024} * 1024, L'a');
  too_long += LR"("})";
  const std::wstring too_deep = LR"({"cmd":"greet","callback":15,"payload":)" +
                                std::wstring(100, L'[') + std::wstring(100, L']') + L"}";
  // Every message comes from the top-level document, the only one whose
  // postMessage raises the event.
  const std::vector<Message> series = {
      {L"service-call", start + L"dashboard",
       LR"({"cmd":"window|close","callback":1,"payload":{}})"},
      {L"not-a-string", start, LR"({"cmd":"window|close","callback":2})", false},
      {L"app-page-call", app,
       LR"({"cmd":"window|set_title","callback":3,"payload":{"title":"Hijacked"}})"},
      {L"app-command-from-app-page", app + L"index.html", greet + L"4}"},
      {L"app-command-from-service", start, greet + L"5}"},
      {L"app-command-from-app-lookalike-host", L"https://app.localhost.evil/", greet + L"6}"},
      {L"app-command-from-app-lookalike-port", L"https://app.localhost:444/", greet + L"7}"},
      {L"app-command-from-app-in-query", L"https://evil.example/?https://app.localhost/",
       greet + L"8}"},
      {L"app-command-from-app-as-user", L"https://app.localhost@evil.example/", greet + L"9}"},
      {L"cmd-twice", start, LR"({"cmd":"greet","cmd":"window|close","callback":10})"},
      {L"unknown-field", start, LR"({"cmd":"greet","callback":11,"__proto__":{"local":true}})"},
      {L"callback-too-large", start, LR"({"cmd":"greet","callback":9007199254740992})"},
      {L"text-after", start,
       LR"({"cmd":"greet","callback":12}{"cmd":"window|close","callback":13})"},
      {L"too-long", start, too_long},
      {L"too-deep", start, too_deep},
      {L"lone-surrogate", start, std::wstring{LR"({"cmd":")"} + L'\xD800' + LR"(","callback":16})"},
      {L"not-an-object", start, L"window|close"},
      {L"empty", start, L""},
  };
  for (const Message& message : series) {
    deliver(playing_view, message);
  }
}

}  // namespace

}  // namespace fake_webview2
