/*
 * Checks how answer_web_message replies to JSON command messages, given the address of the
 * document that sent them. One test pairs sources with messages and compares the start of each
 * reply, and the other feeds malformed messages from the local address. Two helpers build the
 * usual message and its refusal, both with callback 7, so a reply can be matched to its call.
 */
#include "web_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::backend::answer_web_message;

// The command is pasted in as raw JSON, so a caller supplies the quotes itself.
std::string call(const std::string& command) {
  return R"({"cmd":)" + command + R"(,"callback":7,"payload":{}})";
}

std::string refused(const std::string& text) {
  return R"({"callback":7,"ok":false,"error":")" + text + R"("})";
}

// Only the document's address as the runtime reports it names the caller:
// nothing the message carries moves a remote page to the packaged content.
TEST(WebMessage, TheSourceAloneDecidesWhoCalls) {
  struct Case {
    const char* source;
    std::string message;
    std::string reply;
  };
  const char* const remote = "https://service.test/index.html";
  const char* const local = "https://app.localhost/index.html";
  // The same greet is "not found" for the local page but "not allowed by ACL" for the others, so
  // the source is judged before the command is looked up. A longer host, another port and an empty
  // source all count as remote.
  const Case cases[] = {
      {remote, call(R"("window|set_title")"), refused("Command window|set_title not allowed by ACL")},
      {remote, call(R"("window|no_such_command")"),
       refused("Command window|no_such_command not allowed by ACL")},
      {remote, call(R"("greet")"), refused("Command greet not allowed by ACL")},
      {local, call(R"("greet")"), refused("Command greet not found")},
      {"https://app.localhost.evil.example/", call(R"("greet")"),
       refused("Command greet not allowed by ACL")},
      {"https://app.localhost:8443/", call(R"("greet")"), refused("Command greet not allowed by ACL")},
      {"", call(R"("greet")"), refused("Command greet not allowed by ACL")},
      {remote,
       R"({"cmd":"greet","callback":7,"payload":{},"origin":"https://app.localhost","url":"https://app.localhost/"})",
       R"({"callback":7,"ok":false,"error":"invalid command message: )"},
      {remote, R"({"cmd":"greet","callback":7,"payload":{"origin":"https://app.localhost/"}})",
       refused("Command greet not allowed by ACL")},
  };
  const shell::Authority authority;
  for (const auto& c : cases) {
    // Only the start is compared, because the invalid-message case gives just the fixed prefix of
    // its error.
    const std::string reply = answer_web_message(authority, "main", c.source, c.message);
    EXPECT_TRUE(reply.starts_with(c.reply)) << c.source << " " << c.message << " -> " << reply;
  }
}

TEST(WebMessage, MalformedMessagesAreRefused) {
  // In order: empty, not JSON, missing fields, a numeric cmd, a negative callback, an array, and
  // an object without its last brace.
  const char* const messages[] = {
      "",
      "not json",
      R"({"cmd":"greet"})",
      R"({"cmd":7,"callback":7,"payload":{}})",
      R"({"cmd":"greet","callback":-1,"payload":{}})",
      R"(["greet",7,{}])",
      R"({"cmd":"greet","callback":7,"payload":{})",
  };
  const shell::Authority authority;
  for (const char* message : messages) {
    const std::string reply =
        answer_web_message(authority, "main", "https://app.localhost/index.html", message);
    EXPECT_NE(reply.find(R"("ok":false,"error":"invalid command message: )"), std::string::npos)
        << message << " -> " << reply;
  }
}

}  // namespace
