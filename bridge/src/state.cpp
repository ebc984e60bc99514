/*
 * Guards the last URL with one mutex; readers get a copy made under the lock.
 */
#include "pelvane/state.hpp"

namespace pelvane {

std::optional<std::string> BridgeState::last_url() const {
  std::lock_guard lock(mutex_);
  return last_url_;
}

void BridgeState::set_last_url(std::string url) {
  std::lock_guard lock(mutex_);
  last_url_ = std::move(url);
}

}  // namespace pelvane
