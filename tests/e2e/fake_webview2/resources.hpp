// Which requests reach the shell's WebResourceRequested handler: those that
// match a filter added before, by URI, resource context and request source,
// as the runtime documents the match. The rest go to the network.
#pragma once

#include <string>
#include <string_view>

#include "fake.hpp"

namespace fake_webview2 {

/// COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS, flags.
inline constexpr unsigned kSourceDocument = 1;
inline constexpr unsigned kSourceServiceWorker = 4;

/// A filter of `view`'s, added through AddWebResourceRequestedFilter (its
/// documents' requests only) or through ICoreWebView2_22 with `sources`.
void add_resource_filter(const void* view, const wchar_t* uri, int context, unsigned sources);

/// Whether the wildcard `filter` matches the whole of `uri`: "*" any run of
/// characters, "?" one, a backslash before either stands for it literally.
bool wildcard_matches(std::wstring_view filter, std::wstring_view uri);

/// The address as the runtime compares it with filters: without fragment,
/// scheme and host in lower case, a non-ASCII host in punycode, the path at
/// least "/".
std::wstring comparable_uri(std::wstring_view uri);

/// Puts the stand-in's series of requests, as service pages make them, to
/// `view`'s filters, and each that one takes to `handler`; the shell's
/// answers are read as the runtime reads them.
void offer_requests(shell::webview2::com::WebView* view,
                    EventHandler<shell::webview2::com::WebResourceRequestedArgs>* handler);

}  // namespace fake_webview2
