// Fuzzes the stand-in bridge's request reader, and the router's answer to
// what it reads whole.
//
// Input layout: the low three bits of the first byte say how many chunk sizes
// follow (0 to 7), one byte each; the rest is what a client sends. The bytes
// are fed once whole and once, after an empty feed, in chunks of those sizes
// in turn (an empty feed for a size of 0; byte by byte when there are no
// sizes or all are 0), and the two readings must agree: a reader does not
// depend on how the network splits its input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <dromik/service_origin.hpp>

#include "invariant.hpp"
#include "pelvane/bridge_url.hpp"
#include "pelvane/limits.hpp"
#include "pelvane/request.hpp"
#include "pelvane/response.hpp"
#include "pelvane/router.hpp"
#include "pelvane/state.hpp"

namespace {

using pelvane::ReadState;

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::initializer_list<int> kReaderStatuses = {400, 413, 431, 501, 505};
constexpr std::initializer_list<int> kRouterStatuses = {200, 204, 400, 403, 404, 405};

bool one_of(int status, std::initializer_list<int> statuses) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

std::string_view state_name(ReadState state) {
  switch (state) {
    case ReadState::incomplete: return "incomplete";
    case ReadState::complete: return "complete";
    case ReadState::failed: return "failed";
  }
  return "?";
}

bool same_request(const pelvane::Request& a, const pelvane::Request& b) {
  return a.method == b.method && a.target == b.target && a.version == b.version && a.body == b.body &&
         std::equal(a.headers.begin(), a.headers.end(), b.headers.begin(), b.headers.end(),
                    [](const pelvane::Header& x, const pelvane::Header& y) {
                      return x.name == y.name && x.value == y.value;
                    });
}

// What a complete request satisfies, whatever bytes it came from.
void check_request(const pelvane::Request& request, std::string_view wire) {
  std::size_t head_bytes = request.method.size() + request.target.size() + request.version.size() + 4;
  for (const auto& header : request.headers) {
    head_bytes += header.name.size() + header.value.size() + 3;
    fuzz::require(std::none_of(header.name.begin(), header.name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }),
                  "a header name kept upper case", {wire, header.name});
    fuzz::require(header.value.find_first_of("\r\n") == std::string::npos, "a header value holds a line break",
                  {wire, header.value});
  }
  fuzz::require(head_bytes <= pelvane::kMaxHeadBytes, "a head over its bound was read", {wire});
  fuzz::require(request.headers.size() <= pelvane::kMaxHeaderCount, "more header fields than the bound", {wire});
  fuzz::require(request.body.size() <= pelvane::kMaxBodyBytes, "a body over its bound was read", {wire});
  fuzz::require(request.version.size() == 8 && request.version.starts_with("HTTP/1."),
                "a version other than HTTP/1.x was read", {wire, request.version});
  if (request.version == "HTTP/1.1") {
    fuzz::require(request.header("host").has_value(), "an HTTP/1.1 request without Host was read", {wire});
  }
  const auto length = request.header("content-length");
  fuzz::require(request.body.size() == (length ? std::stoul(std::string(*length)) : 0),
                "a body of another length than declared", {wire});
}

// What the router answers to a complete request.
void check_answer(const pelvane::Request& request, std::string_view wire) {
  pelvane::BridgeState state;
  const pelvane::Response response = pelvane::respond(request, state);
  fuzz::require(one_of(response.status, kRouterStatuses), "the router answered an unexpected status",
                {wire, std::to_string(response.status)});
  for (const auto& header : response.headers) {
    if (header.name == "Access-Control-Allow-Origin") {
      fuzz::require(header.value == dromik::kServiceOrigin && request.header("origin") == dromik::kServiceOrigin,
                    "allowed an origin other than the service's", {wire, header.value});
    }
  }
  if (const auto last = state.last_url()) {
    fuzz::require(pelvane::is_bridge_url(*last) && last->size() <= pelvane::kMaxBridgeUrlBytes,
                  "kept something other than a bridge URL", {wire, *last});
    fuzz::require(request.method == "POST" && request.path() == pelvane::kHandoffPath && response.status == 204,
                  "kept a URL from something other than a hand-off", {wire});
  }
  const std::string bytes = pelvane::serialize(response);
  const std::size_t head_end = bytes.find(kHeadEnd);
  fuzz::require(head_end != std::string::npos, "an answer without the end of its head", {wire, bytes});
  const std::size_t sent_body = bytes.size() - head_end - kHeadEnd.size();
  fuzz::require(sent_body == (response.omit_body ? 0 : response.body.size()), "an answer's body is cut or padded",
                {wire, bytes});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t size_count = std::min<std::size_t>(data[0] & 7u, size - 1);
  const std::uint8_t* sizes = data + 1;
  const std::string_view wire(reinterpret_cast<const char*>(data + 1 + size_count), size - 1 - size_count);

  pelvane::RequestReader whole;
  const ReadState whole_state = whole.feed(wire);

  // Sizes that are all 0 would never get through the input: byte by byte then.
  const bool by_byte = std::all_of(sizes, sizes + size_count, [](std::uint8_t n) { return n == 0; });
  pelvane::RequestReader chunked;
  ReadState chunked_state = chunked.feed({});
  for (std::size_t at = 0, i = 0; at < wire.size(); ++i) {
    const std::size_t chunk = by_byte ? 1 : sizes[i % size_count];
    chunked_state = chunked.feed(wire.substr(at, chunk));
    at += chunk;
  }

  fuzz::require(whole_state == chunked_state, "reading in chunks ends in another state",
                {wire, state_name(whole_state), state_name(chunked_state)});
  switch (whole_state) {
    case ReadState::incomplete: {
      // Nothing waits for more once the head is over its bound.
      const std::size_t head_end = wire.find(kHeadEnd);
      fuzz::require(wire.size() <= pelvane::kMaxHeadBytes ||
                        (head_end != std::string_view::npos && head_end + kHeadEnd.size() <= pelvane::kMaxHeadBytes),
                    "still waiting for a head over its bound", {wire});
      break;
    }
    case ReadState::failed:
      fuzz::require(whole.error_status() == chunked.error_status(), "reading in chunks fails with another status",
                    {wire, std::to_string(whole.error_status()), std::to_string(chunked.error_status())});
      fuzz::require(one_of(whole.error_status(), kReaderStatuses), "the reader failed with an unexpected status",
                    {wire, std::to_string(whole.error_status())});
      break;
    case ReadState::complete:
      fuzz::require(same_request(whole.request(), chunked.request()), "reading in chunks gives another request",
                    {wire});
      check_request(whole.request(), wire);
      check_answer(whole.request(), wire);
      break;
  }

  // A reader that has finished, either way, stays as it is.
  if (whole_state != ReadState::incomplete) {
    const pelvane::Request before = whole.request();
    fuzz::require(whole.feed("GET / HTTP/1.1\r\n\r\n") == whole_state, "a finished reader took more bytes", {wire});
    fuzz::require(same_request(before, whole.request()), "a finished reader changed its request", {wire});
  }
  return 0;
}
