/*
 * Checks the URL test, the status line parser, JSON string quoting and one handoff from end to
 * end. The handoff runs in memory, with no socket: the text from handoff_request goes through
 * RequestReader, respond fills a BridgeState, and response_status reads the code back from the
 * serialized answer.
 */
#include "pelvane/handoff.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pelvane/bridge_url.hpp"
#include "pelvane/json.hpp"
#include "pelvane/limits.hpp"
#include "pelvane/request.hpp"
#include "pelvane/router.hpp"

namespace pelvane {
namespace {

// The prefix counts towards kMaxBridgeUrlBytes and the limit is inclusive: a URL of exactly that
// size passes, one byte more fails. The scheme matches in either case, but only at the very start
// of the text.
TEST(BridgeUrl, AcceptsOnlyBoundedVisibleAsciiDromikBridgeUrls) {
  const std::string prefix(kBridgeUrlPrefix);
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"dromik-bridge:connect?device=laser&x=%D0%B4", true},
      {"DROMIK-Bridge://open", true},
      {"dromik-bridge:", true},
      {prefix + std::string(kMaxBridgeUrlBytes - prefix.size(), 'a'), true},
      {prefix + std::string(kMaxBridgeUrlBytes - prefix.size() + 1, 'a'), false},
      {"dromik-bridge", false},
      {"dromik-bridgex:open", false},
      {"xdromik-bridge:open", false},
      {" dromik-bridge:open", false},
      {"https://dromik.example/", false},
      {"dromik-bridge:open now", false},
      {"dromik-bridge:open\r\nX-Injected: 1", false},
      {"dromik-bridge:\xd0\xb4", false},
      {std::string("dromik-bridge:a\0b", 17), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_bridge_url(c.text), c.valid) << c.text;
}

TEST(Handoff, TheRequestAHandingCopySendsIsOneTheServerAccepts) {
  const std::string url = "dromik-bridge:connect?device=laser&token=%22x%22";
  RequestReader reader;
  ASSERT_EQ(reader.feed(handoff_request(url)), ReadState::complete);
  BridgeState state;
  Response r = respond(reader.request(), state);
  EXPECT_EQ(r.status, 204);
  EXPECT_EQ(state.last_url(), url);
  EXPECT_EQ(response_status(serialize(r)), 204);
}

TEST(Handoff, ReadsTheStatusCodeOfAnAnswerOrNothing) {
  EXPECT_EQ(response_status("HTTP/1.1 204 No Content\r\n\r\n"), 204);
  EXPECT_EQ(response_status("HTTP/1.0 404\r\n"), 404);
  EXPECT_EQ(response_status("HTTP/1.1 200"), 200);
  // The code must be exactly three digits, so 2045 is refused rather than cut to 204.
  for (std::string_view bad : {"", "HTTP/1.1", "HTTP/1.1 20", "HTTP/1.1 2045", "HTTP/1.1 2x4 OK", "SSH-2.0-OpenSSH",
                               "HTTP/2 200 OK", "http/1.1 200 OK"}) {
    EXPECT_FALSE(response_status(bad)) << bad;
  }
}

TEST(Json, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(json_string(""), R"("")");
  EXPECT_EQ(json_string(R"(a"b\c/d)"), R"("a\"b\\c/d")");
  // The explicit length of 5 keeps the leading NUL; built from the bare literal, the string would
  // be empty. DEL is escaped too, although JSON does not demand it.
  EXPECT_EQ(json_string(std::string("\0\x01\n\x1f\x7f", 5)), R"("\u0000\u0001\u000a\u001f\u007f")");
  EXPECT_EQ(json_string("\xd0\xb4"), "\"\xd0\xb4\"") << "UTF-8 passes through";
}

}  // namespace
}  // namespace pelvane
