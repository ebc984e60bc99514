// Fixed values of the bridge: its endpoint and the bounds that keep a hostile
// or broken client from holding it up.
#pragma once

#include <cstddef>
#include <string_view>

namespace pelvane {

/// The loopback address the bridge serves on, and the only one it accepts.
inline constexpr std::string_view kLoopbackAddress = "127.0.0.1";

/// The TCP port of the bridge endpoint http://127.0.0.1:24892.
inline constexpr unsigned short kPort = 24892;

/// Host header values that name the endpoint; any other is refused, so that
/// a rebound DNS name cannot reach the bridge from a foreign page.
inline constexpr std::string_view kAcceptedHosts[] = {"127.0.0.1:24892", "localhost:24892"};

/// Upper bound of a request's line and headers, terminator included.
inline constexpr std::size_t kMaxHeadBytes = std::size_t{8} * 1024;

/// Upper bound of the number of header fields in one request.
inline constexpr std::size_t kMaxHeaderCount = 64;

/// Upper bound of a request body (only the URL hand-off carries one).
inline constexpr std::size_t kMaxBodyBytes = std::size_t{4} * 1024;

/// Upper bound of a dromik-bridge URL that the bridge accepts and keeps.
inline constexpr std::size_t kMaxBridgeUrlBytes = 2048;

/// Time a client has from connecting to having sent its whole request.
inline constexpr int kRequestDeadlineMs = 5000;

/// Time allowed for writing a response to a client that does not read.
inline constexpr int kSendTimeoutMs = 5000;

/// Connections served at once; a newcomer that finds them full takes the
/// place of the oldest one that is not answering a request just then.
inline constexpr int kMaxConnections = 32;

/// Time the hand-off to a running copy may take, connecting included.
inline constexpr int kHandoffTimeoutMs = 3000;

}  // namespace pelvane
