// The client as a whole: the build's values in, an exit status out.
#pragma once

#include <string_view>

namespace dromik {

/// What one build of the client is given; its entry point holds them.
struct BuildValues {
  /// The HTTPS origin of the Dromik web application, as the setting writes it.
  std::string_view service_origin;
  /// The version by Semantic Versioning 2.0.0; parsed, not trusted, at every start.
  std::string_view version_text;
  /// Development builds only: a PEM certificate trusted for the service
  /// origin's host, so that a substitute service can be opened; else empty.
  std::string_view dev_tls_certificate;
};

/// Runs the shell with the client's context and main window until the window
/// closes; 0 then, 101 after a failed start, which has been reported.
int run_client(const BuildValues& values);

}  // namespace dromik
