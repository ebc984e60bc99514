/*
 * Builds the hand-off POST as raw HTTP text and reads the status code out of a raw answer.
 */
#include "pelvane/handoff.hpp"

#include "pelvane/limits.hpp"
#include "pelvane/router.hpp"

namespace pelvane {

std::string handoff_request(std::string_view url) {
  std::string out = "POST ";
  out += kHandoffPath;
  out += " HTTP/1.1\r\nHost: ";
  out += kAcceptedHosts[0];
  out += "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(url.size());
  out += "\r\nConnection: close\r\n\r\n";
  out += url;
  return out;
}

std::optional<int> response_status(std::string_view response) {
  // "HTTP/1.x NNN" and a blank or the line's end.
  if (response.size() < 12 || !response.starts_with("HTTP/1.") || response[8] != ' ') return std::nullopt;
  // The digits sit at offsets 9 to 11; "204" builds up as 2, 20, 204.
  int code = 0;
  for (std::size_t i = 9; i < 12; ++i) {
    char c = response[i];
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + (c - '0');
  }
  // A fourth digit, as in "HTTP/1.1 2040", is refused, while a response that ends right after the
  // code passes.
  if (response.size() > 12 && response[12] != ' ' && response[12] != '\r') return std::nullopt;
  return code;
}

}  // namespace pelvane
