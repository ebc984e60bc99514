// One connection: read one request within its deadline, answer it, close.
#pragma once

#include "pelvane/slots.hpp"
#include "pelvane/state.hpp"
#include "socket.hpp"

namespace pelvane::win {

/// Reads a request from `client`, answers it and shuts the connection down;
/// only while it answers does it keep its slot against newcomers.
void handle_connection(const Socket& client, BridgeState& state, SlotLease& lease);

}  // namespace pelvane::win
