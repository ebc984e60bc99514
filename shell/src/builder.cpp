/*
 * Keeps the start-up hook until run hands it, with the context, to the life cycle.
 */
#include <utility>

#include "life_cycle.hpp"
#include "shell/app.hpp"

namespace shell {
namespace {

Result<> do_nothing(App&) { return {}; }

}  // namespace

Builder& Builder::setup(SetupHook hook) {
  hook_ = std::move(hook);
  return *this;
}

std::expected<void, RunError> Builder::run(Context context) {
  // The life cycle calls its hook unconditionally, so an unset one becomes do_nothing.
  return life_cycle::run(std::move(context), hook_ ? std::move(hook_) : SetupHook{&do_nothing});
}

}  // namespace shell
