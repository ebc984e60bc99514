/*
 * Configures the main window on one builder, then builds it. The navigation filter and any
 * certificate are set before the build, and a build error becomes the hook's own result.
 */
#include "startup.hpp"

#include <shell/window.hpp>
#include <string>

#include "main_window.hpp"
#include "navigation_filter.hpp"

namespace dromik {

shell::Result<> set_up(shell::App& app, const url::Url& service_origin,
                       std::string_view dev_certificate) {
  shell::WindowBuilder window{app, std::string{main_window::kLabel}, service_origin};
  // The navigation filter keeps its own copy of the host, so it may outlive `service_origin`.
  window.title(std::string{main_window::kTitle})
      .inner_size(main_window::kWidth, main_window::kHeight)
      .min_inner_size(main_window::kMinWidth, main_window::kMinHeight)
      .on_navigation(main_window_filter(service_origin));
  // Only a development build carries a certificate, for a substitute service.
  if (!dev_certificate.empty()) {
    window.trust_certificate(std::string{dev_certificate});
  }
  if (auto built = window.build(); !built) {
    return std::unexpected(built.error());
  }
  return {};
}

}  // namespace dromik
