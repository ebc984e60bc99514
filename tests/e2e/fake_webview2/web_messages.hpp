// Web messages between the top-level document and the shell: the stand-in
// posts a series of messages to the shell's handler, as pages would with
// chrome.webview.postMessage, and takes the shell's replies as the runtime
// does: delivered later, and discarded when a navigation comes first.
#pragma once

#include <string>

#include "fake.hpp"

namespace fake_webview2 {

/// Keeps the shell's WebMessageReceived handler, until Close lets go of it.
void keep_message_handler(EventHandler<shell::webview2::com::WebMessageReceivedArgs>* handler);
void let_go_of_message_handler();

/// ICoreWebView2's PostWebMessageAsString and PostWebMessageAsJson.
HRESULT STDMETHODCALLTYPE post_string(shell::webview2::com::WebView* view, LPCWSTR text);
HRESULT STDMETHODCALLTYPE post_json(shell::webview2::com::WebView* view, LPCWSTR json);

/// The top-level document is replaced: replies not yet delivered go.
void document_replaced();

/// Posts the series to the handler, from the service's pages (`start` is
/// the service's first address), the application's own and look-alikes;
/// then one more, overtaken by a navigation that `navigate` makes at the top
/// level. The series waits until no navigation of the shell's is pending.
/// Says "messages played" once all is done, then calls `played`.
void play_messages(shell::webview2::com::WebView* view, const std::wstring& start,
                   void (*navigate)(const wchar_t* uri), void (*played)());

}  // namespace fake_webview2
