// The application builder and the running application.
#pragma once

#include <expected>
#include <functional>

#include "shell/context.hpp"
#include "shell/result.hpp"

namespace shell {

namespace backend {
struct AppState;
}

/// The running application, handed to the start-up hook; windows are built on it.
class App {
 public:
  /// Wraps the backend's state; the shell's life cycle makes the one App
  /// of a run.
  explicit App(backend::AppState& state) : state_(state) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App() = default;

  /// The context the application was started with.
  const Context& context() const;

 private:
  // The window builder hands the backend's state to the backend; nothing
  // else reaches it.
  friend class WindowBuilder;
  backend::AppState& state() const { return state_; }

  backend::AppState& state_;
};

/// Called once, on the event loop's thread, when the loop is ready. It may
/// carry the values it builds from (the application's own settings, parsed).
using SetupHook = std::function<Result<>(App&)>;

/// Why `Builder::run` ended without success.
struct RunError {
  /// True when the start-up hook failed; the shell has then reported it itself.
  bool setup_failed = false;
  /// What went wrong, as text.
  Error error;
};

/// An application that has not run yet, with the shell's defaults.
class Builder {
 public:
  /// Replaces the default start-up hook, which does nothing and succeeds.
  Builder& setup(SetupHook hook);
  /// Runs the event loop on the calling thread until the last window closes.
  /// Returns an error when the shell cannot start or the start-up hook fails.
  std::expected<void, RunError> run(Context context);

 private:
  SetupHook hook_;
};

}  // namespace shell
