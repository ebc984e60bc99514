// The command channel's messages: what a page sends, what it gets back, and
// the one place where every call meets the permission authority.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/authority.hpp"
#include "shell/result.hpp"

namespace shell {

/// The largest raw message the channel reads; larger ones are refused unread.
inline constexpr std::size_t kMaxCommandMessageBytes = std::size_t{1024} * 1024;
/// How deeply arguments may nest before a message is refused.
inline constexpr int kMaxCommandArgsDepth = 64;
/// The largest callback id: every id the page script makes is a safe JavaScript integer.
inline constexpr std::uint64_t kMaxCallbackId = (std::uint64_t{1} << 53) - 1;

/// One call, as the page script sends it:
/// {"cmd": <name>, "callback": <id>, "payload": <arguments>}.
struct CommandMessage {
  /// The command's name exactly as sent (UTF-8).
  std::string command;
  /// The arguments as JSON text; "{}" when the page passed none.
  std::string args_json;
  /// The page script's id for the promise that awaits the answer.
  std::uint64_t callback = 0;
};

/// Reads a raw channel message; any deviation from the form above is an error.
Result<CommandMessage> parse_command_message(std::string_view raw);

/// The answer to a call: the command's result as JSON text, or the failure text.
struct CommandReply {
  /// Absent when the message was too broken to name its callback.
  std::optional<std::uint64_t> callback;
  Result<std::string> outcome;
};

/// The reply as the page script reads it:
/// {"callback": <id>, "ok": true, "value": <json>} or
/// {"callback": <id>, "ok": false, "error": <text>}.
std::string encode_reply(const CommandReply& reply);

/// The text a page gets when `command` is refused.
std::string not_allowed_text(std::string_view command);
/// The text a page gets when no handler takes an allowed `command`.
std::string not_found_text(std::string_view command);

/// The caller of a web view labelled `label` (window and web view alike)
/// whose top frame shows `page_url`, as the engine reports it; the page is
/// local when it lies at `app_origin` ("scheme://host"), the packaged content's origin.
Caller caller_of(std::string_view label, std::string_view page_url, std::string_view app_origin);

/// Decides one raw message from `caller` and returns the encoded reply. Every
/// backend hands each message here, so every call meets `authority`.
std::string handle_command_message(const Authority& authority, const Caller& caller,
                                   std::string_view raw);

/// JSON text for `text` as a string, quotes included: always valid JSON, as
/// bytes that are not well-formed UTF-8 are written as U+FFFD. The one JSON
/// string writer of the shell and of the developer tools.
std::string json_string(std::string_view text);

/// The offset of the first byte that `json_string` would write as U+FFFD.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

}  // namespace shell
