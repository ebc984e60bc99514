// The answer to one message of the command channel, as the WebView2 backend
// receives it: no runtime is needed to decide it.
#pragma once

#include <string>
#include <string_view>

#include "shell/authority.hpp"

namespace shell::backend {

/// The reply to `message`, posted by the top document of the web view
/// labelled `label`, whose address the runtime reports as `source`. Only
/// `source` says where the call comes from; the message's own text never does.
std::string answer_web_message(const Authority& authority, std::string_view label,
                               std::string_view source, std::string_view message);

}  // namespace shell::backend
