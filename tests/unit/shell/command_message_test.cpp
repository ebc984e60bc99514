/*
 * Follows a page's command message from raw JSON to the reply text. parse_command_message yields
 * the name, the callback id and the payload's source text, or an error; handle_command_message
 * parses, asks the Authority about the caller and encodes the answer under the same callback. The
 * parser is tested first, then the replies, the JSON string writer that must cope with arbitrary
 * bytes, and the rule that marks a caller as local. Many expectations compare whole replies, so a
 * change of wording or key order shows up here.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "shell/command.hpp"

namespace {

using shell::Authority;
using shell::Caller;
using shell::handle_command_message;
using shell::parse_command_message;

const Caller kRemote{"main", "main", "https://service.test/dashboard/laser", false};
const Caller kLocal{"main", "main", "app://localhost/index.html", true};

// The name is inserted as raw JSON, quotes included, so a test can choose its exact escapes. The
// default callback of 1 is the one that the expected replies carry.
std::string call(std::string_view name_json, std::uint64_t callback = 1) {
  return std::string{R"({"cmd":)"} + std::string{name_json} + R"(,"callback":)" +
         std::to_string(callback) + R"(,"payload":{}})";
}

TEST(CommandMessage, ReadsTheThreeFields) {
  auto message = parse_command_message(
      R"( { "payload" : {"title": "x", "n": [1, -2.5e3, true, null]}, "callback": 42, "cmd": "window|set_title" } )");
  ASSERT_TRUE(message) << message.error().text;
  EXPECT_EQ(message->command, "window|set_title");
  EXPECT_EQ(message->callback, 42u);
  // The payload is kept as its source text: the spacing survives and -2.5e3 is not rewritten as
  // -2500.
  EXPECT_EQ(message->args_json, R"({"title": "x", "n": [1, -2.5e3, true, null]})");

  // Without a payload the arguments become an empty object. The id is 2^53 - 1, the largest
  // integer up to which a JavaScript number is exact; one more is refused further down.
  message = parse_command_message(R"({"cmd":"greet","callback":9007199254740991})");
  ASSERT_TRUE(message) << message.error().text;
  EXPECT_EQ(message->args_json, "{}");
  EXPECT_EQ(message->callback, shell::kMaxCallbackId);
}

TEST(CommandMessage, DecodesEscapesInTheName) {
  struct Case {
    const char* json;
    // A std::string, because the name with an embedded NUL needs its explicit length of 8.
    std::string name;
  };
  // An escaped surrogate pair becomes one four-byte character. Surrogates that are alone or in the
  // wrong order become U+FFFD each, and the message is still accepted.
  const Case cases[] = {
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\u00e9\u20ac")", "\xc3\xa9\xe2\x82\xac"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {R"("\ud83d")", "\xef\xbf\xbd"},          // a lone surrogate
      {R"("\ude00\ud83d x")", "\xef\xbf\xbd\xef\xbf\xbd x"},
      {R"("nul\u0000byte")", std::string{"nul\0byte", 8}},
      {"\"\xd0\x9a\"", "\xd0\x9a"},
  };
  for (const auto& c : cases) {
    auto message = parse_command_message(call(c.json));
    ASSERT_TRUE(message) << c.json << ": " << message.error().text;
    EXPECT_EQ(message->command, c.name) << c.json;
  }
}

TEST(CommandMessage, RefusesEveryMalformedMessage) {
  // 65 nested arrays, one more than the depth that is accepted at the end of this test.
  const std::string deep = R"({"cmd":"x","callback":1,"payload":)" + std::string(65, '[') +
                           std::string(65, ']') + "}";
  // Covers wrong top-level types, missing, mistyped, repeated and unknown fields, text after the
  // object, broken JSON, and names with bad bytes. An "origin" field is refused, so a page cannot
  // describe itself; the caller is passed separately. Raw invalid UTF-8 is an error, unlike a lone
  // surrogate written as an escape, which is replaced.
  const std::string cases[] = {
      "",
      "   ",
      "null",
      "[]",
      R"("cmd")",
      "{",
      "{}",
      R"({"cmd":"x"})",
      R"({"callback":1})",
      R"({"cmd":42,"callback":1})",
      R"({"cmd":null,"callback":1})",
      R"({"cmd":["window|set_title"],"callback":1})",
      R"({"cmd":"x","callback":-1})",
      R"({"cmd":"x","callback":1.5})",
      R"({"cmd":"x","callback":1e3})",
      R"({"cmd":"x","callback":"1"})",
      R"({"cmd":"x","callback":9007199254740992})",
      R"({"cmd":"x","callback":99999999999999999999999})",
      R"({"cmd":"x","callback":01})",
      R"({"cmd":"x","cmd":"y","callback":1})",
      R"({"cmd":"x","callback":1,"callback":2})",
      R"({"cmd":"x","callback":1,"payload":{},"payload":{}})",
      R"({"cmd":"x","callback":1,"origin":"app://localhost"})",
      R"({"cmd":"x","callback":1} {})",
      R"({"cmd":"x","callback":1,})",
      R"({"cmd":"x" "callback":1})",
      R"({"cmd":"x","callback":1,"payload":})",
      R"({"cmd":"x","callback":1,"payload":{"a":}})",
      R"({"cmd":"x","callback":1,"payload":[1,]})",
      R"({"cmd":"x","callback":1,"payload":tru})",
      R"({"cmd":"x","callback":1,"payload":NaN})",
      R"({"cmd":"x","callback":1,"payload":-})",
      R"({"cmd":"x","callback":1,"payload":'a'})",
      R"({"cmd":"unterminated,"callback":1})",
      "{\"cmd\":\"tab\there\",\"callback\":1}",
      R"({"cmd":"\x41","callback":1})",
      R"({"cmd":"\u12","callback":1})",
      "{\"cmd\":\"\xff\",\"callback\":1}",
      "{\"cmd\":\"\xc0\xaf\",\"callback\":1}",
      "{\"cmd\":\"\xed\xa0\x80\",\"callback\":1}",
      deep,
  };
  for (const auto& raw : cases) {
    auto message = parse_command_message(raw);
    EXPECT_FALSE(message) << raw;
    // EXPECT_FALSE does not stop the loop, so the error is read only when there is one.
    if (!message) {
      EXPECT_TRUE(message.error().text.starts_with("invalid command message: ")) << raw;
    }
  }
  // The nesting limit itself is allowed.
  const std::string limit = R"({"cmd":"x","callback":1,"payload":)" + std::string(64, '[') +
                            std::string(64, ']') + "}";
  EXPECT_TRUE(parse_command_message(limit));
}

TEST(CommandMessage, RefusesAnOversizedMessageUnread) {
  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on insert.
  const auto message_of = [](std::size_t size) {
    std::string raw = R"({"cmd":"x","callback":1,"payload":")";
    // The text so far ends with the payload's opening quote, and 2 bytes are kept for the closing
    // quote and brace. For a size of 100 that is 35 + 63 + 2. A size below 37 would wrap around,
    // as the subtraction is unsigned.
    raw.append(size - raw.size() - 2, 'a');
    raw.append("\"}");
    return raw;
  };
  const std::string at_limit = message_of(shell::kMaxCommandMessageBytes);
  ASSERT_EQ(at_limit.size(), shell::kMaxCommandMessageBytes);
  EXPECT_TRUE(parse_command_message(at_limit));
  // One byte over the limit. The same kind of message parses at the limit, so the length alone
  // causes the refusal.
  auto message = parse_command_message(message_of(shell::kMaxCommandMessageBytes + 1));
  ASSERT_FALSE(message);
  EXPECT_NE(message.error().text.find("longer than"), std::string::npos);
}

// With the empty grant, every call's reply as the page reads it.
TEST(CommandChannel, EmptyGrantAnswersEveryCallWithItsText) {
  const Authority authority;
  struct Case {
    const Caller* caller;
    std::string name_json;
    std::string reply;
  };
  // A long name has to come back whole in the error, not cut short.
  const std::string huge(100000, 'w');
  // The reply shows which stage refused. A remote caller gets the ACL text for any name here,
  // while a local one gets "not found" for "greet" and the empty name: without a bar they count as
  // application commands, pass the authority and then meet no handler. Names are decoded and then
  // escaped again in the reply.
  const Case cases[] = {
      {&kRemote, R"("window|set_title")", R"({"callback":1,"ok":false,"error":"Command window|set_title not allowed by ACL"})"},
      {&kRemote, R"("event|listen")", R"({"callback":1,"ok":false,"error":"Command event|listen not allowed by ACL"})"},
      {&kRemote, R"("no|such_command")", R"({"callback":1,"ok":false,"error":"Command no|such_command not allowed by ACL"})"},
      {&kRemote, R"("greet")", R"({"callback":1,"ok":false,"error":"Command greet not allowed by ACL"})"},
      {&kRemote, R"("")", R"({"callback":1,"ok":false,"error":"Command  not allowed by ACL"})"},
      {&kRemote, R"("|")", R"({"callback":1,"ok":false,"error":"Command | not allowed by ACL"})"},
      {&kRemote, R"("window|set_title|x")", R"({"callback":1,"ok":false,"error":"Command window|set_title|x not allowed by ACL"})"},
      {&kRemote, R"("say \"hi\"\n")", R"({"callback":1,"ok":false,"error":"Command say \"hi\"\n not allowed by ACL"})"},
      {&kRemote, R"("\u0001")", R"({"callback":1,"ok":false,"error":"Command \u0001 not allowed by ACL"})"},
      {&kRemote, "\"" + huge + "\"", R"({"callback":1,"ok":false,"error":"Command )" + huge + R"( not allowed by ACL"})"},
      {&kLocal, R"("window|set_title")", R"({"callback":1,"ok":false,"error":"Command window|set_title not allowed by ACL"})"},
      {&kLocal, R"("no|such_command")", R"({"callback":1,"ok":false,"error":"Command no|such_command not allowed by ACL"})"},
      {&kLocal, R"("greet")", R"({"callback":1,"ok":false,"error":"Command greet not found"})"},
      {&kLocal, R"("")", R"({"callback":1,"ok":false,"error":"Command  not found"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(handle_command_message(authority, *c.caller, call(c.name_json)), c.reply)
        << c.name_json.substr(0, 40) << " from " << c.caller->url;
  }
}

TEST(CommandChannel, EachCallIsDecidedAfreshUnderItsOwnCallback) {
  const Authority authority;
  // Id 1 comes twice to show that a reused callback is answered again like a new one.
  for (std::uint64_t id : {1u, 2u, 1u, 77u}) {
    EXPECT_EQ(handle_command_message(authority, kRemote, call(R"("window|close")", id)),
              R"({"callback":)" + std::to_string(id) +
                  R"(,"ok":false,"error":"Command window|close not allowed by ACL"})");
  }
}

TEST(CommandChannel, ABrokenMessageIsAnsweredWherePossible) {
  const Authority authority;
  // The callback is readable although the message is invalid, so the page can still match the
  // error to its call. Byte 20 is the 7, counting from zero.
  EXPECT_EQ(handle_command_message(authority, kRemote, R"({"callback":5,"cmd":7})"),
            R"({"callback":5,"ok":false,"error":"invalid command message: \"cmd\" is not a string: expected a string at byte 20"})");
  // With no id to be read, the reply leaves the callback key out altogether.
  const std::string no_callback = handle_command_message(authority, kRemote, "not json");
  EXPECT_TRUE(no_callback.starts_with(R"({"ok":false,"error":"invalid command message: )")) << no_callback;
}

TEST(CommandChannel, AnAllowedCallFindsNoHandler) {
  shell::GrantEntry entry;
  entry.origin.kind = shell::PageOrigin::Kind::remote;
  entry.origin.url_pattern = "https://service.test/*";
  entry.windows = {"main"};
  shell::CommandGrant grant;
  grant.allowed["window|set_title"].push_back(entry);
  auto authority = Authority::make(shell::Catalogue::shell(), grant);
  ASSERT_TRUE(authority);
  // "not found" in place of the ACL text shows that the authority let the call through and that
  // only the handler was lacking.
  EXPECT_EQ(handle_command_message(*authority, kRemote, call(R"("window|set_title")")),
            R"({"callback":1,"ok":false,"error":"Command window|set_title not found"})");
}

TEST(CommandReply, EncodesValuesAsJson) {
  // The value is already JSON and goes in as it stands; quoting it would hand the page a string
  // instead of an object.
  EXPECT_EQ(shell::encode_reply({3, std::string{R"({"a":[1]})"}}), R"({"callback":3,"ok":true,"value":{"a":[1]}})");
}

// The one JSON string writer: valid JSON for any bytes, so that a reply (or a
// probe's line) always reads back.
TEST(JsonString, WritesAnyBytesAsValidJson) {
  struct Case {
    std::string text;
    std::string json;
    std::optional<std::size_t> first_invalid;
  };
  const Case cases[] = {
      {"", R"("")", std::nullopt},
      {R"(a"b\c/d)", R"("a\"b\\c/d")", std::nullopt},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")", std::nullopt},
      {std::string{"\0\x01\x1f\x7f", 4}, R"("\u0000\u0001\u001f\u007f")", std::nullopt},
      {"\xd0\xb4\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xd0\xb4\xe2\x82\xac\xf0\x9f\x98\x80\"", std::nullopt},
      {"a\xff" "b", R"("a\ufffdb")", 1},
      {"\xc0\xaf", R"("\ufffd\ufffd")", 0},            // overlong
      {"x\xed\xa0\x80", R"("x\ufffd\ufffd\ufffd")", 1},  // a surrogate
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")", 0},  // past U+10FFFF
      {"ok\xe2\x82", R"("ok\ufffd\ufffd")", 2},        // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::json_string(c.text), c.json) << c.json;
    EXPECT_EQ(shell::first_invalid_utf8(c.text), c.first_invalid) << c.json;
  }
}

}  // namespace

namespace {

TEST(CommandCaller, OnlyTheAppOriginItselfIsLocal) {
  struct Case {
    const char* url;
    const char* app_origin;
    bool local;
  };
  const Case cases[] = {
      {"app://localhost/index.html", "app://localhost", true},
      {"app://localhost/", "app://localhost", true},
      {"https://app.localhost/index.html", "https://app.localhost", true},
      {"app://localhost", "app://localhost", false},
      {"app://localhostevil/index.html", "app://localhost", false},
      {"https://app.localhost.evil.example/", "https://app.localhost", false},
      {"https://app.localhost:8443/index.html", "https://app.localhost", false},
      {"https://app.localhost@evil.example/", "https://app.localhost", false},
      {"https://service.test/app://localhost/", "app://localhost", false},
      {"", "app://localhost", false},
  };
  for (const auto& c : cases) {
    // The one label given is used for both the window and the web view.
    const shell::Caller caller = shell::caller_of("main", c.url, c.app_origin);
    EXPECT_EQ(caller.local, c.local) << c.url;
    EXPECT_EQ(caller.url, c.url);
    EXPECT_EQ(caller.window, "main");
    EXPECT_EQ(caller.webview, "main");
  }
}

}  // namespace
