#include "navigation_filter.hpp"

#include <string>

namespace dromik {

shell::NavigationFilter main_window_filter(const url::Url& service_origin) {
  // The host as the same parser serialises it, so that both sides of the
  // comparison are in the same canonical form.
  return [host = service_origin.hostname()](const url::Url& target) {
    return target.scheme() == "https" && target.has_host() && target.hostname() == host;
  };
}

}  // namespace dromik
