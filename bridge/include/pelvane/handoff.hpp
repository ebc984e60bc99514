// The client side of the hand-off: a newly started copy passes its
// dromik-bridge URL to the copy that already serves the endpoint.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelvane {

/// The request that hands `url` (already checked) to the running copy.
std::string handoff_request(std::string_view url);

/// The status code at the head of an HTTP/1.x response, if it has one.
std::optional<int> response_status(std::string_view response);

}  // namespace pelvane
