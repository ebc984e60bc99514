// The bridge endpoint over Winsock: one listening socket on 127.0.0.1 and a
// short-lived thread for each connection.
#pragma once

#include <expected>

#include "pelvane/state.hpp"
#include "socket.hpp"

namespace pelvane::win {

/// Why the endpoint could not be opened.
enum class ListenError {
  port_taken,  ///< another program (as a rule, a running bridge) holds the port
  failed,      ///< any other socket failure
};

/// Binds 127.0.0.1:24892 for this process alone and starts listening.
std::expected<Socket, ListenError> listen_on_endpoint();

/// Accepts and answers connections on `listener` until the process ends.
[[noreturn]] void serve(const Socket& listener, BridgeState& state);

}  // namespace pelvane::win
