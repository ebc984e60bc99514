/*
 * Connects to the loopback endpoint, sends one request that carries the URL and reads just enough
 * of the answer to see its status. A single deadline, set before the socket is made, bounds
 * connecting, sending and reading together. Winsock must already be initialised by the caller.
 */
#include "handoff_client.hpp"

#include <windows.h>

#include <string>

#include "pelvane/handoff.hpp"
#include "pelvane/limits.hpp"
#include "socket.hpp"

namespace pelvane::win {
namespace {

// Connects within the deadline; a refused connection means nobody serves.
bool connect_to_endpoint(const Socket& s, ULONGLONG deadline) {
  // Non-blocking for the connect alone, so that our deadline bounds it and not the system's own
  // connect timeout.
  u_long non_blocking = 1;
  if (ioctlsocket(s.get(), FIONBIO, &non_blocking) != 0) return false;
  sockaddr_in address = endpoint_address();
  if (connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      WSAGetLastError() != WSAEWOULDBLOCK) {
    return false;
  }
  if (!wait_until_ready(s.get(), remaining_ms(deadline), true)) return false;
  // SO_ERROR holds the outcome of a connect that finished in the background; without it a failed
  // one could pass for success.
  int error = 0;
  int size = sizeof error;
  if (getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0) {
    return false;
  }
  u_long blocking = 0;
  return ioctlsocket(s.get(), FIONBIO, &blocking) == 0;
}

}  // namespace

bool hand_off(std::string_view url) {
  ULONGLONG deadline = GetTickCount64() + kHandoffTimeoutMs;
  Socket s = tcp_socket();
  if (!s || !connect_to_endpoint(s, deadline)) return false;

  std::string request = handoff_request(url);
  for (std::size_t sent = 0; sent < request.size();) {
    if (!wait_until_ready(s.get(), remaining_ms(deadline), true)) return false;
    int n = send(s.get(), request.data() + sent, static_cast<int>(request.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }

  // The status line is all that matters; it comes first and is short.
  std::string answer;
  char buffer[256];
  // A timeout or an early close only ends the loop: whatever has arrived by then is still judged,
  // and anything but a 204 counts as not handed off.
  while (answer.size() < 64 && answer.find("\r\n") == std::string::npos) {
    if (!wait_until_ready(s.get(), remaining_ms(deadline))) break;
    int n = recv(s.get(), buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return response_status(answer) == 204;
}

}  // namespace pelvane::win
