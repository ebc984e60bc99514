#include "connection.hpp"

#include <windows.h>

#include <string>

#include "pelvane/limits.hpp"
#include "pelvane/request.hpp"
#include "pelvane/response.hpp"
#include "pelvane/router.hpp"

namespace pelvane::win {
namespace {

constexpr int kReadChunk = 4096;
// After answering, unread input is drained briefly so that closing does not
// reset the connection before the client has read the answer.
constexpr int kDrainMs = 500;
constexpr int kDrainMaxBytes = 64 * 1024;

Response read_and_answer(const Socket& client, BridgeState& state, SlotLease& lease) {
  RequestReader reader;
  ULONGLONG deadline = GetTickCount64() + kRequestDeadlineMs;
  char buffer[kReadChunk];
  for (;;) {
    if (!wait_until_ready(client.get(), remaining_ms(deadline))) return plain_response(408);
    int n = recv(client.get(), buffer, sizeof buffer, 0);
    // The client closed or broke the connection before its request was whole.
    if (n <= 0) return plain_response(400);
    switch (reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      case ReadState::incomplete: break;
      case ReadState::complete:
        // A whole request is no idle connection: it keeps its slot until answered.
        lease.set_answering(true);
        return respond(reader.request(), state);
      case ReadState::failed: return plain_response(reader.error_status());
    }
  }
}

void send_all(const Socket& client, const std::string& bytes) {
  DWORD timeout = kSendTimeoutMs;
  setsockopt(client.get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    int n = send(client.get(), bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void drain(const Socket& client) {
  ULONGLONG deadline = GetTickCount64() + kDrainMs;
  char buffer[kReadChunk];
  for (int total = 0; total < kDrainMaxBytes;) {
    if (!wait_until_ready(client.get(), remaining_ms(deadline))) return;
    int n = recv(client.get(), buffer, sizeof buffer, 0);
    if (n <= 0) return;
    total += n;
  }
}

}  // namespace

void handle_connection(const Socket& client, BridgeState& state, SlotLease& lease) {
  send_all(client, serialize(read_and_answer(client, state, lease)));
  lease.set_answering(false);
  shutdown(client.get(), SD_SEND);
  drain(client);
}

}  // namespace pelvane::win
