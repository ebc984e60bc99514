// The engine's calls that each backend (WebKitGTK, WebView2) supplies; the
// shell's generic part orders them (life_cycle.cpp, window_builder.cpp).
// Nothing here needs an engine's headers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/app.hpp"
#include "shell/window.hpp"

namespace shell::backend {

/// A running application's state; each backend defines AppState, which holds
/// the context that App::context() reads. Shared only because a shared_ptr
/// takes its deleter where AppState is complete: the generic part never is.
using State = std::shared_ptr<AppState>;

// The life cycle's steps, in the order the shell makes them.

/// Readies the engine on the calling thread for as long as the state lives,
/// and keeps `context` in the state.
Result<State> start(Context context);
/// Makes the browsing-data folder for the context's identifier when it is
/// missing, and keeps its path in the state. (The path stays in the engine's
/// own terms: std::filesystem would weigh more than the WebView2 shell.)
Result<> make_data_folder(AppState& state);
/// Gives every window of the application `icon`, which check_icon has passed
/// (icon_check.hpp).
Result<> set_default_icon(AppState& state, const Icon& icon);
/// Opens the engine's browsing session on the browsing-data folder.
void open_session(AppState& state);
/// Runs the event loop on the calling thread. Calls `ready` once, when the
/// loop is ready; the loop ends at once when it answers false, else at quit().
void run_loop(AppState& state, const std::function<bool()>& ready);
/// Ends the event loop; later calls do nothing.
void quit(AppState& state);
/// Once the loop has ended: closes the windows still open and lets go of the
/// session and of the default icon.
void finish(AppState& state);

// A window's steps.

/// Whether any window is open.
bool has_windows(const AppState& state);
/// Whether a window labelled `label` is open.
bool has_window(const AppState& state, const std::string& label);
/// Trusts the window's development certificate for its hosts, or says why this engine cannot.
Result<> trust_certificate(AppState& state, const WindowSpec& spec);
/// Creates a window from a checked description whose label no open window has.
Result<> build_window(AppState& state, const WindowSpec& spec);

/// The scheme and host of the application's own origin, "scheme://host".
std::string_view app_origin();

}  // namespace shell::backend
