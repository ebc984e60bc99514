// An HTTP response as the bridge writes it: always a complete body length and
// "Connection: close", since each connection carries one request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pelvane/request.hpp"

namespace pelvane {

/// A response before it is written to the wire.
struct Response {
  int status = 200;
  std::vector<Header> headers;
  std::string content_type;
  std::string body;
  /// True for HEAD: the headers describe the body, which is not sent.
  bool omit_body = false;
};

/// The reason phrase of a status code the bridge uses.
std::string_view reason_phrase(int status);

/// A plain-text answer for a status code, its reason phrase as the body.
Response plain_response(int status);

/// The bytes of a response, head and (unless omitted) body.
std::string serialize(const Response& response);

}  // namespace pelvane
