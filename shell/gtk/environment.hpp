// The web context every window of an application shares: browsing data,
// the packaged-content scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

#include "app_origin.hpp"
#include "app_state.hpp"

namespace shell::backend {

/// A web context keeping its browsing data under `data_folder`, with
/// persistent cookies, and serving the packaged content of `state`.
WebKitWebContext* make_web_context(AppState& state, const std::filesystem::path& data_folder);

}  // namespace shell::backend
