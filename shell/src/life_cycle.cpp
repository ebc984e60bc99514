#include "life_cycle.hpp"

#include <optional>
#include <utility>

#include "backend.hpp"
#include "icon_check.hpp"
#include "shell/app.hpp"
#include "shell/report.hpp"

namespace shell::life_cycle {
namespace {

std::unexpected<RunError> cannot_start(Error error) {
  return std::unexpected(RunError{.error = std::move(error)});
}

}  // namespace

std::expected<void, RunError> run(Context context, SetupHook hook) {
  // What every engine can take, before any engine is asked.
  if (context.default_window_icon) {
    if (auto icon = check_icon(*context.default_window_icon); !icon) {
      return cannot_start(icon.error());
    }
  }
  auto state = backend::start(std::move(context));
  if (!state) {
    return cannot_start(state.error());
  }
  App app{**state};
  if (auto folder = backend::make_data_folder(**state); !folder) {
    return cannot_start(folder.error());
  }
  if (app.context().default_window_icon) {
    if (auto icon = backend::set_default_icon(**state, *app.context().default_window_icon); !icon) {
      return cannot_start(icon.error());
    }
  }
  backend::open_session(**state);
  if (app.context().packaged_content) {
    app.context().packaged_content->setup(app);
  }

  std::optional<Error> setup_error;
  backend::run_loop(**state, [&] {
    if (auto set_up = hook(app); !set_up) {
      report_setup_failure(set_up.error());
      setup_error = set_up.error();
      return false;
    }
    // A hook that opened no window leaves nothing that could ever end the loop.
    return backend::has_windows(**state);
  });

  // Windows still open after a failed set-up go with the loop.
  backend::finish(**state);
  if (setup_error) {
    return std::unexpected(RunError{.setup_failed = true, .error = *setup_error});
  }
  return {};
}

void window_closed(backend::AppState& state) {
  if (!backend::has_windows(state)) {
    backend::quit(state);
  }
}

}  // namespace shell::life_cycle

namespace shell {
namespace {

Result<> do_nothing(App&) { return {}; }

}  // namespace

// The builder is the application's way into its life cycle.
Builder& Builder::setup(SetupHook hook) {
  hook_ = std::move(hook);
  return *this;
}

std::expected<void, RunError> Builder::run(Context context) {
  return life_cycle::run(std::move(context), hook_ ? std::move(hook_) : SetupHook{&do_nothing});
}

}  // namespace shell
