// The bridge's answers: which paths exist, who may read them, and the
// cross-origin rules that let the web application's pages (and only them)
// reach the bridge.
#pragma once

#include <string_view>

#include "pelvane/request.hpp"
#include "pelvane/response.hpp"
#include "pelvane/state.hpp"

namespace pelvane {

/// Path of the status answer that the web application's pages read.
inline constexpr std::string_view kStatusPath = "/status";

/// Path on which a newly started copy hands its URL to the running one.
inline constexpr std::string_view kHandoffPath = "/handoff";

/// The version the bridge reports in its status answer.
std::string_view bridge_version();

/// The answer to a well-formed request; a hand-off updates `state`.
Response respond(const Request& request, BridgeState& state);

}  // namespace pelvane
