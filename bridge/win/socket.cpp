#include "socket.hpp"

#include "pelvane/limits.hpp"

namespace pelvane::win {

WinsockSession::WinsockSession() {
  WSADATA data;
  ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockSession::~WinsockSession() {
  if (ok_) WSACleanup();
}

Socket tcp_socket() {
  // Not inherited: the bridge starts no children, and a leaked listening
  // handle would keep the port busy after the bridge was killed.
  return Socket(WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT));
}

sockaddr_in endpoint_address() {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(kPort);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int remaining_ms(ULONGLONG deadline) {
  ULONGLONG now = GetTickCount64();
  return now >= deadline ? 0 : static_cast<int>(deadline - now);
}

bool wait_until_ready(SOCKET s, int timeout_ms, bool for_write) {
  if (timeout_ms <= 0) return false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  if (!for_write) {
    // A reset or a closed peer makes the socket readable too (recv then says
    // which). The socket stands in one set only: Wine's server aborts now and
    // then when one socket is polled twice, taking every program with it.
    return select(0, &set, nullptr, nullptr, &tv) > 0;
  }
  // A connection that fails shows in the exception set.
  fd_set errors;
  FD_ZERO(&errors);
  FD_SET(s, &errors);
  const int n = select(0, nullptr, &set, &errors, &tv);
  return n > 0 && FD_ISSET(s, &set);
}

}  // namespace pelvane::win
