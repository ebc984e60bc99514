// Fuzzes the main window's navigation filter over whatever the URL parser
// makes of hostile text: it admits a URL exactly when the scheme is "https"
// and the serialised host is the service origin's host.
//
// The input is parsed on its own and against the service origin, as a link
// on one of its pages would be resolved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <dromik/service_origin.hpp>

#include "invariant.hpp"
#include "navigation_filter.hpp"
#include "url/url.hpp"

namespace {

const url::Url& service_origin() {
  static const auto origin = url::parse(dromik::kServiceOrigin);
  fuzz::require(origin.has_value() && origin->has_host(), "the service origin does not parse",
                {dromik::kServiceOrigin});
  return *origin;
}

bool admits(const url::Url& target) {
  static const shell::NavigationFilter filter = dromik::main_window_filter(service_origin());
  return filter(target);
}

void check(const url::Url& target, std::string_view input) {
  const std::string service_host = service_origin().hostname();
  const bool admitted = admits(target);
  const bool https_on_service_host = target.scheme() == "https" && target.hostname() == service_host;
  if (admitted) {
    fuzz::require(https_on_service_host, "admitted a URL off the service host over https",
                  {input, target.href(), target.hostname()});
    // What it admits stays admitted once written out and read again, which is
    // what the engine does with it.
    const auto again = url::parse(target.href());
    fuzz::require(again && admits(*again), "the serialisation of an admitted URL is refused",
                  {input, target.href()});
  } else {
    fuzz::require(!https_on_service_host, "refused an https URL on the service host", {input, target.href()});
  }

  // Any path, query and fragment on the service host over https is admitted.
  if (target.has_host() && !target.has_opaque_path()) {
    const std::string moved = "https://" + service_host + target.pathname() + target.search() + target.hash();
    const auto on_service = url::parse(moved);
    fuzz::require(on_service && admits(*on_service), "refused a path on the service host",
                  {input, moved});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto target = url::parse(input)) check(*target, input);
  if (const auto target = url::parse(input, &service_origin())) check(*target, input);
  return 0;
}
