// The environment options we hand the runtime: our own COM object, since the
// runtime reads them through ICoreWebView2EnvironmentOptions.
#pragma once

#include <string>

#include "com/ptr.hpp"
#include "com/webview2.hpp"

namespace shell::webview2::runtime {

/// Options whose getters answer no extra browser arguments and no language of
/// our own (the runtime then takes the administrator's and the system's), the
/// oldest runtime version our declarations need, and no single sign-on.
com::ComPtr<com::EnvironmentOptions> make_environment_options();

}  // namespace shell::webview2::runtime
