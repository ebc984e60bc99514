#include "policy.hpp"

#include <vector>

namespace dromik {
namespace {

struct Directive {
  std::string_view name;
  std::vector<std::string_view> sources;
};

}  // namespace

std::string content_security_policy(std::string_view service_origin) {
  // The origin goes in as configured. A development setting may carry a port,
  // and a source without one admits only port 443, not the origin in use.
  const std::vector<Directive> directives = {
      {"default-src", {"'self'", service_origin}},
      {"connect-src", {"'self'", service_origin, kBridgeEndpoint}},
      {"img-src", {"'self'", service_origin, "data:", "blob:"}},
      {"style-src", {"'self'", "'unsafe-inline'", service_origin}},
      {"script-src", {"'self'", "'unsafe-inline'", service_origin}},
      {"worker-src", {"'self'", "blob:"}},
  };

  std::string text;
  for (const Directive& directive : directives) {
    if (!text.empty()) text += "; ";
    text += directive.name;
    for (std::string_view source : directive.sources) {
      text += ' ';
      text += source;
    }
  }
  return text;
}

}  // namespace dromik
