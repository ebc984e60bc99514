// Answers requests at the application's own origin from the packaged content.
#pragma once

#include <webkit2/webkit2.h>

namespace shell::backend {

/// WebKit's callback for the app scheme; `state` is the AppState.
void serve_packaged(WebKitURISchemeRequest* request, gpointer state);

}  // namespace shell::backend
