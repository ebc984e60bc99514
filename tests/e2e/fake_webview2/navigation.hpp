// The stand-in runtime's top-level navigations, frames' navigations and
// new-window requests, as Microsoft documents them (navigation.cpp says
// where). The rest of the stand-in (fake_webview2_runtime.cpp) hands the
// web view's navigation slots to this part and tells it which web view is
// live.
#pragma once

#include <string>

#include "com/webview2.hpp"

namespace fake_webview2 {

using shell::webview2::com::WebView;
using shell::webview2::com::WebViewVtbl;

// --- given by fake_webview2_runtime.cpp --------------------------------------------
/// The web view that the page's events come from; null while none is live.
WebView* live_view();
/// Whether `view` is closed; a call `method` on it is then logged.
bool closed_view(WebView* view, const char* method);

// --- given by this part ---------------------------------------------------------------
/// Fills the web view's slots of navigation: its source, Navigate's events
/// and new-window requests.
void fill_navigation_slots(WebViewVtbl& table);
/// Lets go of the handlers of those events, as Close does.
void let_go_of_navigation_handlers();

/// What Navigate and Reload start: the navigation's events follow later,
/// through the message loop.
void navigate_later(WebView* view, const wchar_t* uri);
void reload_later(WebView* view);

/// What the page at `start` ("https://<host>/") does at the top level and in
/// its frames: links, redirects, addresses of every kind, same-document
/// navigations. Each is played to its end before the next.
void play_page_navigations(const std::wstring& start);
/// Whether a navigation the shell started is still to play, or playing.
bool navigation_pending();
/// A link of the page's, followed by its user, played to its end at once.
void follow_link(const wchar_t* uri);
/// The page's requests for new windows, in every way a page or its user
/// makes one.
void play_new_window_requests(const std::wstring& start);

}  // namespace fake_webview2
