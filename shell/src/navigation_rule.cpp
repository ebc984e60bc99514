#include "navigation_rule.hpp"

namespace shell {

bool admits(NavigationFilter filter, std::string_view address) {
  if (filter == nullptr) {
    return true;
  }
  const auto parsed = url::parse(address);
  return parsed && filter(*parsed);
}

}  // namespace shell
