// The web view's settings: every property of ICoreWebView2Settings and of
// Settings2 to Settings9 (one object answers them all, as their tables
// extend one another), at the documented defaults, each call logged.
#pragma once

#include "fake.hpp"

namespace fake_webview2 {

using SettingsCount = ULONG(STDMETHODCALLTYPE*)(shell::webview2::com::Settings*);

/// The table of every web view's settings object, whose references `add_ref`
/// and `release` count: each web view has one such object for its life.
const shell::webview2::com::SettingsVtbl* settings_table(SettingsCount add_ref,
                                                        SettingsCount release);

}  // namespace fake_webview2
