#include "server.hpp"

#include <windows.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "connection.hpp"
#include "pelvane/limits.hpp"

namespace pelvane::win {
namespace {

bool is_loopback(const sockaddr_in& peer) { return (ntohl(peer.sin_addr.s_addr) >> 24) == 127; }

// Releases a connection slot when the connection's thread ends.
class Slot {
 public:
  explicit Slot(std::atomic<int>& active) : active_(active) {}
  ~Slot() { --active_; }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

 private:
  std::atomic<int>& active_;
};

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
  static std::atomic<int> active{0};
  for (;;) {
    sockaddr_in peer{};
    int peer_size = sizeof peer;
    Socket client(accept(listener.get(), reinterpret_cast<sockaddr*>(&peer), &peer_size));
    if (!client) {
      Sleep(10);  // e.g. out of resources: do not spin
      continue;
    }
    if (peer_size != sizeof peer || peer.sin_family != AF_INET || !is_loopback(peer)) continue;
    // Over the limit the connection is closed unanswered: the bound keeps
    // slow clients from piling up threads.
    if (active.fetch_add(1) >= kMaxConnections) {
      --active;
      continue;
    }
    try {
      std::thread([c = std::move(client), &state] {
        Slot slot(active);
        handle_connection(c, state);
      }).detach();
    } catch (const std::system_error&) {
      --active;  // no thread to be had: the connection closes unanswered
    }
  }
}

}  // namespace pelvane::win
