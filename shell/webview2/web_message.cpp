/*
 * Answers a web message by deriving the caller from the label and reported source, then passing it
 * on with the message's text.
 */
#include "web_message.hpp"

#include "app_origin.hpp"
#include "shell/command.hpp"

namespace shell::backend {

std::string answer_web_message(const Authority& authority, std::string_view label,
                               std::string_view source, std::string_view message) {
  const Caller caller = caller_of(label, source, backend::kAppOrigin);
  return handle_command_message(authority, caller, message);
}

}  // namespace shell::backend
