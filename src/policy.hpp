// The content security policy of the packaged content.
#pragma once

#include <string>
#include <string_view>

namespace dromik {

/// The local bridge's endpoint, the only loopback source the policy admits.
inline constexpr std::string_view kBridgeEndpoint = "http://127.0.0.1:24892";

/// The policy text for documents of the packaged content, admitting
/// `service_origin` (an HTTPS origin with no path or trailing slash).
std::string content_security_policy(std::string_view service_origin);

}  // namespace dromik
