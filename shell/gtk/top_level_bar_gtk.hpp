// Bars the top-level document of a web view from addresses that its filter
// refused, while frames inside the page may still load them: WebKitGTK asks
// about a frame's navigation exactly as about the web view's own, so the
// decision is let through only once a content-blocker rule stops the top level
// from loading that address, before any request is sent.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace shell::backend {

/// Gives `view` its bar; its rules are compiled below the web context's cache folder.
void add_top_level_bar(WebKitWebView* view);

/// Whether a load failed because the bar stopped it (the bar's rules are the
/// only content-blocker rules a web view of this shell has).
bool stopped_by_bar(const GError* error);

/// Lets `decision` go ahead once the top level of `view` is barred from
/// `address`; refuses it if the bar cannot be made.
void go_ahead_in_frames(WebKitWebView* view, WebKitPolicyDecision* decision, std::string address);

}  // namespace shell::backend
