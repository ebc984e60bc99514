// The main window's navigation filter.
#pragma once

#include <shell/window.hpp>
#include <url/url.hpp>

namespace dromik {

/// The filter that lets the main window navigate to a target only when its
/// scheme is "https" and its serialised host is exactly `service_origin`'s
/// host. Port, user name, password, path, query and fragment play no part.
/// It holds a copy of that host alone, so any thread may call it.
shell::NavigationFilter main_window_filter(const url::Url& service_origin);

}  // namespace dromik
