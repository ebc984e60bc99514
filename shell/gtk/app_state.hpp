// The WebKitGTK backend's state of a running application.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>
#include <string>

#include "shell/app.hpp"

namespace shell::backend {

struct AppState {
  Context context;
  /// Where the web context keeps its browsing data.
  std::filesystem::path data_folder;
  WebKitWebContext* web_context = nullptr;
  /// The windows that are open, by label.
  std::map<std::string, GtkWidget*> windows;
  bool quitting = false;
};

}  // namespace shell::backend
