/*
 * Turns a page's raw JSON message into the JSON text of a reply. handle_command_message drives it:
 * the message is parsed under size and nesting limits, the authority decides whether the caller
 * may use the command, and encode_reply writes the outcome. A message that fails to parse is
 * scanned a second time for its callback id alone, so that the error can still reach its sender.
 * Nothing is kept between calls.
 */
#include <string_view>

#include "json_reader.hpp"
#include "shell/command.hpp"

namespace shell {
namespace {

constexpr std::string_view kInvalidMessage = "invalid command message: ";

Result<CommandMessage> read_fields(json::Reader& reader) {
  CommandMessage message;
  // Flags, not the values, record what was given: an empty command and callback 0 both read
  // successfully and must not pass for missing fields.
  bool have_command = false;
  bool have_callback = false;
  bool have_payload = false;
  if (auto open = reader.expect('{'); !open) return std::unexpected(open.error());
  // An empty object skips the loop, which would demand a key, and is then refused below for
  // lacking "cmd".
  if (!reader.consume('}')) {
    do {
      auto key = reader.string();
      if (!key) return std::unexpected(key.error());
      if (auto colon = reader.expect(':'); !colon) return std::unexpected(colon.error());
      // A repeated field could be read differently by two readers: refuse it.
      if (*key == "cmd") {
        if (have_command) return fail("\"cmd\" given twice");
        auto command = reader.string();
        if (!command) return fail("\"cmd\" is not a string: " + command.error().text);
        message.command = *std::move(command);
        have_command = true;
      } else if (*key == "callback") {
        if (have_callback) return fail("\"callback\" given twice");
        auto callback = reader.whole_number(kMaxCallbackId);
        if (!callback) return fail("\"callback\" is not a callback id: " + callback.error().text);
        message.callback = *callback;
        have_callback = true;
      } else if (*key == "payload") {
        if (have_payload) return fail("\"payload\" given twice");
        auto payload = reader.value();
        if (!payload) return std::unexpected(payload.error());
        // The reader returns a view into the raw message; the copy lets the arguments outlive it.
        // They stay JSON text, exactly as the page wrote them.
        message.args_json = std::string{*payload};
        have_payload = true;
      } else {
        return fail("unknown field " + json_string(*key));
      }
    } while (reader.consume(','));
    if (auto close = reader.expect('}'); !close) return std::unexpected(close.error());
  }
  // The reader stops after the closing brace by itself, so without this check anything could
  // follow the object.
  if (!reader.at_end()) return fail("text after the message");
  if (!have_command) return fail("no \"cmd\"");
  if (!have_callback) return fail("no \"callback\"");
  if (!have_payload) message.args_json = "{}";
  return message;
}

/// The callback id alone, for answering a message that fails to parse as a
/// whole: the page's promise then learns why instead of waiting forever.
std::optional<std::uint64_t> salvage_callback(std::string_view raw) {
  // Starts again from the first byte and takes the first callback it meets. For
  // {"callback":7,"cmd":5} the full parse fails at "cmd", yet this returns 7. If the broken part
  // comes before the callback, the walk stops there and the id is lost.
  json::Reader reader{raw, kMaxCommandArgsDepth};
  if (!reader.consume('{') || reader.consume('}')) return std::nullopt;
  do {
    auto key = reader.string();
    if (!key || !reader.consume(':')) return std::nullopt;
    if (*key == "callback") {
      auto callback = reader.whole_number(kMaxCallbackId);
      return callback ? std::optional{*callback} : std::nullopt;
    }
    // The value of another field must be stepped over whole, or a "callback" nested inside a
    // payload could be taken for the message's own.
    if (!reader.value()) return std::nullopt;
  } while (reader.consume(','));
  return std::nullopt;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_sequence_length(std::string_view text) {
  // Reads the first byte unconditionally, so text must not be empty; both callers loop only while
  // bytes remain.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Only the second byte's range ever narrows. After E0 it must be A0 to BF, so E0 80 80 gives 0,
  // while E2 82 AC gives 3.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

// Returns the byte offset of the first bad sequence, or nothing for valid or empty text. For the
// bytes 61 C3 28 it returns 1, because 28 cannot continue the sequence that C3 opens.
std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text.substr(i));
    if (length == 0) return i;
    i += length;
  }
  return std::nullopt;
}

// The result includes the surrounding quotes, so callers insert it directly as a JSON value.
std::string json_string(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text.substr(i));
    if (length == 0) {
      // A reply is handed to the engine as UTF-8 text: a stray byte would
      // make the whole reply unreadable, so it stands for itself as U+FFFD.
      out += "\\ufffd";
      // Moves one byte only: the bytes after a bad lead may begin a valid sequence of their own.
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (const auto code = static_cast<unsigned char>(c); code < 0x20 || code == 0x7F) {
          out += "\\u00";
          out += kHex[code >> 4];
          out += kHex[code & 0xFu];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

Result<CommandMessage> parse_command_message(std::string_view raw) {
  // Checked before any reading, so that an oversized message costs no parsing. A message of
  // exactly the limit passes.
  if (raw.size() > kMaxCommandMessageBytes) {
    return fail(std::string{kInvalidMessage} + "longer than " +
                std::to_string(kMaxCommandMessageBytes) + " bytes");
  }
  json::Reader reader{raw, kMaxCommandArgsDepth};
  auto message = read_fields(reader);
  if (!message) return fail(std::string{kInvalidMessage} + message.error().text);
  return message;
}

std::string encode_reply(const CommandReply& reply) {
  std::string out = "{";
  if (reply.callback) out += "\"callback\":" + std::to_string(*reply.callback) + ",";
  if (reply.outcome) {
    // A successful outcome is inserted unescaped and must already be JSON text; an error is plain
    // text and goes through json_string.
    out += "\"ok\":true,\"value\":" + *reply.outcome;
  } else {
    out += "\"ok\":false,\"error\":" + json_string(reply.outcome.error().text);
  }
  out += "}";
  return out;
}

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string{command} + " not allowed by ACL";
}

std::string not_found_text(std::string_view command) {
  return "Command " + std::string{command} + " not found";
}

// A page address equal to the bare origin, with no slash after it, is not local. The length test
// comes first and keeps the index below within the address.
Caller caller_of(std::string_view label, std::string_view page_url, std::string_view app_origin) {
  // Engines hand over canonical addresses, so the origin ends exactly where
  // the path begins: "https://app.localhost.evil/" or a port cannot pass.
  const bool local = page_url.size() > app_origin.size() && page_url.starts_with(app_origin) &&
                     page_url[app_origin.size()] == '/';
  return Caller{std::string{label}, std::string{label}, std::string{page_url}, local};
}

std::string handle_command_message(const Authority& authority, const Caller& caller,
                                   std::string_view raw) {
  auto message = parse_command_message(raw);
  if (!message) {
    // An oversized message is not scanned for its callback either, so its reply carries none.
    const auto callback = raw.size() <= kMaxCommandMessageBytes ? salvage_callback(raw) : std::nullopt;
    return encode_reply({callback, std::unexpected(message.error())});
  }
  // Permission comes before the not-found answer, so a refused caller gets the same text whatever
  // command it named.
  const Decision decision = authority.decide(message->command, caller);
  if (!decision.allowed) {
    return encode_reply({message->callback, fail(not_allowed_text(message->command))});
  }
  // The shell carries out none of its commands for pages yet, and an
  // application registers no handlers of its own: an allowed call finds no
  // one to take it.
  return encode_reply({message->callback, fail(not_found_text(message->command))});
}

}  // namespace shell
