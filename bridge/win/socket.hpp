// Winsock ownership: the library session and sockets that close themselves.
#pragma once

#include <winsock2.h>

#include <utility>

namespace pelvane::win {

/// Keeps Winsock initialised for its lifetime.
class WinsockSession {
 public:
  WinsockSession();
  ~WinsockSession();
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  /// True when Winsock 2.2 is available.
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

/// A socket closed when its owner goes.
class Socket {
 public:
  Socket() = default;
  explicit Socket(SOCKET s) : s_(s) {}
  ~Socket() { reset(); }
  Socket(Socket&& other) noexcept : s_(std::exchange(other.s_, INVALID_SOCKET)) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      reset();
      s_ = std::exchange(other.s_, INVALID_SOCKET);
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  /// The raw handle, still owned by this object.
  SOCKET get() const { return s_; }
  /// True when a socket is held.
  explicit operator bool() const { return s_ != INVALID_SOCKET; }
  /// Closes the socket now.
  void reset() {
    if (s_ != INVALID_SOCKET) closesocket(std::exchange(s_, INVALID_SOCKET));
  }

 private:
  SOCKET s_ = INVALID_SOCKET;
};

/// A new TCP socket that child processes do not inherit.
Socket tcp_socket();

/// The loopback endpoint's address, 127.0.0.1 and the bridge's port.
sockaddr_in endpoint_address();

/// Milliseconds left until `deadline` (a GetTickCount64 value), 0 once past.
int remaining_ms(ULONGLONG deadline);

/// Waits up to `timeout_ms` for `s` to become readable (or writable);
/// true when it did, false on timeout or error.
bool wait_until_ready(SOCKET s, int timeout_ms, bool for_write = false);

}  // namespace pelvane::win
