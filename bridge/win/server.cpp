#include "server.hpp"

#include <windows.h>

#include <optional>
#include <system_error>
#include <thread>

#include "connection.hpp"
#include "pelvane/limits.hpp"
#include "pelvane/slots.hpp"

namespace pelvane::win {
namespace {

bool is_loopback(const sockaddr_in& peer) { return (ntohl(peer.sin_addr.s_addr) >> 24) == 127; }

// A connection that gave way stops waiting at once: its thread's wait for
// input returns and finds the connection closed.
void cut_off(ConnectionSlots::Handle handle) { shutdown(static_cast<SOCKET>(handle), SD_BOTH); }

}  // namespace

std::expected<Socket, ListenError> listen_on_endpoint() {
  Socket s = tcp_socket();
  if (!s) return std::unexpected(ListenError::failed);
  // Exclusive use keeps another program from binding the same port beside us
  // with SO_REUSEADDR and taking over the bridge's traffic.
  BOOL on = TRUE;
  setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address = endpoint_address();
  if (bind(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    int error = WSAGetLastError();
    return std::unexpected(error == WSAEADDRINUSE || error == WSAEACCES ? ListenError::port_taken
                                                                        : ListenError::failed);
  }
  if (listen(s.get(), SOMAXCONN) != 0) return std::unexpected(ListenError::failed);
  return s;
}

void serve(const Socket& listener, BridgeState& state) {
  static ConnectionSlots slots(static_cast<std::size_t>(kMaxConnections), cut_off);
  for (;;) {
    sockaddr_in peer{};
    int peer_size = sizeof peer;
    Socket client(accept(listener.get(), reinterpret_cast<sockaddr*>(&peer), &peer_size));
    if (!client) {
      Sleep(10);  // e.g. out of resources: do not spin
      continue;
    }
    if (peer_size != sizeof peer || peer.sin_family != AF_INET || !is_loopback(peer)) continue;
    // With every slot answering a request, the connection is closed
    // unanswered: the bound keeps clients from piling up threads.
    const std::optional<ConnectionSlots::Id> id = slots.admit(static_cast<ConnectionSlots::Handle>(client.get()));
    if (!id) continue;
    try {
      std::thread([c = std::move(client), &state, id = *id] {
        // The slot goes before the socket closes, so that it is never cut
        // off after its handle has been closed and perhaps reused.
        SlotLease lease(slots, id);
        handle_connection(c, state, lease);
      }).detach();
    } catch (const std::system_error&) {
      slots.release(*id);  // no thread to be had: the connection closes unanswered
    }
  }
}

}  // namespace pelvane::win
