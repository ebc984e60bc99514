#include "startup.hpp"

#include <dromik/dev_tls.hpp>
#include <dromik/service_origin.hpp>
#include <shell/window.hpp>
#include <string>
#include <url/url.hpp>

#include "main_window.hpp"
#include "navigation_filter.hpp"

namespace dromik {

shell::Result<> set_up(shell::App& app) {
  auto origin = url::parse(kServiceOrigin);
  if (!origin) {
    return shell::fail("the service origin \"" + std::string{kServiceOrigin} +
                       "\" is not a valid address: " + origin.error().text);
  }
  shell::WindowBuilder window{app, std::string{main_window::kLabel}, *std::move(origin)};
  window.title(std::string{main_window::kTitle})
      .inner_size(main_window::kWidth, main_window::kHeight)
      .min_inner_size(main_window::kMinWidth, main_window::kMinHeight)
      .on_navigation(&admits);
  // Only a development build carries a certificate, for a substitute service.
  if constexpr (!kDevTlsCertificate.empty()) {
    window.trust_certificate(std::string{kDevTlsCertificate});
  }
  if (auto built = window.build(); !built) {
    return std::unexpected(built.error());
  }
  return {};
}

}  // namespace dromik
