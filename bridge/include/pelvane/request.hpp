// An HTTP/1.x request as the bridge reads it: one request per connection,
// with every size bounded and anything unusual refused rather than guessed at.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvane {

/// One header field; the name is stored in lower case.
struct Header {
  std::string name;
  std::string value;
};

/// A complete, well-formed request.
struct Request {
  std::string method;
  std::string target;
  std::string version;
  std::vector<Header> headers;
  std::string body;

  /// The value of the header named `lower_name` (lower case), if present.
  std::optional<std::string_view> header(std::string_view lower_name) const;
  /// The target's path: the target up to its query, if any.
  std::string_view path() const;
};

/// Where reading a request stands after the bytes fed so far.
enum class ReadState { incomplete, complete, failed };

/// Reads one request from bytes as they arrive, in chunks of any size.
class RequestReader {
 public:
  /// Takes the next bytes from the connection and says where the request stands.
  ReadState feed(std::string_view bytes);
  /// The request, valid once feed() has returned ReadState::complete.
  const Request& request() const { return request_; }
  /// The status code to answer with, once feed() has returned ReadState::failed.
  int error_status() const { return error_status_; }

 private:
  ReadState fail(int status);
  ReadState parse_head(std::string_view head);
  ReadState take_body(std::string_view bytes);

  ReadState state_ = ReadState::incomplete;
  int error_status_ = 0;
  std::string head_;
  std::size_t scanned_ = 0;
  bool head_done_ = false;
  std::size_t body_length_ = 0;
  Request request_;
};

}  // namespace pelvane
