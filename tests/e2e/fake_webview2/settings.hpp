// The web view's settings: every property of ICoreWebView2Settings and of
// Settings2 to Settings9 (one object answers them all, as their tables
// extend one another), at the documented defaults, each call logged.
#pragma once

#include "fake.hpp"

namespace fake_webview2 {

/// The settings of the web view; the same object for its whole life.
shell::webview2::com::Settings* settings_object();

}  // namespace fake_webview2
