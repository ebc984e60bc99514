// The WebKitGTK backend's state of a running application.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <map>
#include <string>

#include "shell/app.hpp"

namespace shell::backend {

struct AppState {
  Context context;
  WebKitWebContext* web_context = nullptr;
  /// The windows that are open, by label.
  std::map<std::string, GtkWidget*> windows;
  /// Set when the start-up hook failed.
  std::optional<Error> setup_error;
  SetupHook hook = nullptr;
  bool quitting = false;
};

/// Ends the event loop once; later calls do nothing.
void quit(AppState& state);

}  // namespace shell::backend
