// The main window's navigation filter.
#pragma once

#include <url/url.hpp>

namespace dromik {

/// Whether the main window may navigate to `target`: only when its scheme is
/// "https" and its serialised host is exactly the service origin's host.
/// Port, user name, password, path, query and fragment play no part.
/// Stateless; callable from any thread.
bool admits(const url::Url& target);

}  // namespace dromik
