// One connection: read one request within its deadline, answer it, close.
#pragma once

#include "pelvane/state.hpp"
#include "socket.hpp"

namespace pelvane::win {

/// Reads a request from `client`, answers it and shuts the connection down.
void handle_connection(const Socket& client, BridgeState& state);

}  // namespace pelvane::win
