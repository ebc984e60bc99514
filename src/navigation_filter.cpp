#include "navigation_filter.hpp"

#include <dromik/service_origin.hpp>
#include <optional>
#include <string>

namespace dromik {
namespace {

// The service origin's host as the same parser serialises it, so that both
// sides of the comparison are in the same canonical form. Computed once, on
// first use; initialisation of a local static is thread-safe.
const std::optional<std::string>& service_host() {
  static const std::optional<std::string> host = []() -> std::optional<std::string> {
    const auto origin = url::parse(kServiceOrigin);
    if (!origin || !origin->has_host()) return std::nullopt;
    return origin->hostname();
  }();
  return host;
}

}  // namespace

bool admits(const url::Url& target) {
  if (target.scheme() != "https") return false;
  if (!target.has_host()) return false;
  // An origin that does not parse admits nothing; the start-up hook reports it.
  const auto& host = service_host();
  return host.has_value() && target.hostname() == *host;
}

}  // namespace dromik
