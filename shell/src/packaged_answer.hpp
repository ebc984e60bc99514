// Answers a request for the application's own origin from the packaged
// content, whatever the engine: the response's status, type, policy and body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/context.hpp"

namespace shell::packaged {

struct Response {
  int status = 0;
  std::string_view reason;
  /// The "Content-Type" value, with the character set for text.
  std::string content_type;
  /// The "Content-Security-Policy" value, for a page served under the policy.
  std::optional<std::string> policy;
  std::vector<std::uint8_t> body;
};

/// The "Content-Type" value for `type`: text is declared UTF-8, which the
/// packaged files are, so that no engine guesses another encoding.
std::string header_content_type(std::string_view type);

/// The answer to a request for `uri`, or nothing when `uri` is not at
/// `app_origin` ("scheme://host", no port) and the request is not ours to
/// answer. A page that is not packaged is answered 404; an HTML page carries
/// the context's content security policy with the page's own script hashes.
std::optional<Response> answer(const Context& context, std::string_view app_origin, std::string_view uri);

}  // namespace shell::packaged
