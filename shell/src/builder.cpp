#include "life_cycle.hpp"
#include "shell/app.hpp"

namespace shell {
namespace {

Result<> do_nothing(App&) { return {}; }

}  // namespace

Builder& Builder::setup(SetupHook hook) {
  hook_ = hook;
  return *this;
}

std::expected<void, RunError> Builder::run(Context context) {
  return life_cycle::run(std::move(context), hook_ != nullptr ? hook_ : &do_nothing);
}

}  // namespace shell
