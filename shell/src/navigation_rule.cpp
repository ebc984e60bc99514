/*
 * Puts an address to the filter only once it parses; without a filter, nothing is parsed.
 */
#include "navigation_rule.hpp"

namespace shell {

bool navigation_allowed(const NavigationFilter& filter, std::string_view address) {
  if (!filter) {
    return true;
  }
  const auto parsed = url::parse(address);
  return parsed && filter(*parsed);
}

}  // namespace shell
