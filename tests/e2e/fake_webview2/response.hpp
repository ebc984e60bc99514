// The shell's answers to resource requests, made by the environment's
// CreateWebResourceResponse and read as the runtime reads them.
#pragma once

#include "fake.hpp"

namespace fake_webview2 {

/// A response holding what the shell gave, the content stream kept.
shell::webview2::com::WebResourceResponse* make_response(IStream* content, int status,
                                                         LPCWSTR reason, LPCWSTR headers);

/// Reads a response that the shell put to a request: its content on a
/// thread of its own, its header block line by line; logs both.
void read_response(shell::webview2::com::WebResourceResponse* answer);

}  // namespace fake_webview2
