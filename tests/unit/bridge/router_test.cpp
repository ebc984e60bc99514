/*
 * Feeds hand-built requests straight to respond() and checks the status, headers and body text
 * that come back. A test builds its request with make(), which supplies a Host header the router
 * accepts, and reads the answer's headers with header_of(). BridgeState is the one thing that
 * lasts between requests: a test creates its own, and the last URL stored in it shows up in later
 * answers.
 */
#include "pelvane/router.hpp"

#include <gtest/gtest.h>

#include <dromik/service_origin.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace pelvane {
namespace {

// Held as a std::string so that the tests can append to it and cut it up to form near misses.
const std::string kService(dromik::kServiceOrigin);

// Host goes in first and the given fields follow it, so headers[0] is the Host entry that the host
// test overwrites. Names are stored as written, and callers give them in lower case.
Request make(std::string method, std::string target, std::initializer_list<std::pair<const char*, std::string>> fields,
             std::string body = {}) {
  Request r{std::move(method), std::move(target), "HTTP/1.1", {{"host", "127.0.0.1:24892"}}, std::move(body)};
  for (const auto& [name, value] : fields) r.headers.push_back({name, value});
  return r;
}

// The name is compared exactly, case included, and the first match wins. An absent header gives
// nullopt, which differs from a header with an empty value.
std::optional<std::string> header_of(const Response& r, std::string_view name) {
  for (const Header& h : r.headers) {
    if (h.name == name) return h.value;
  }
  return std::nullopt;
}

TEST(Router, StatusAnswersJsonWithTheLastUrlEscaped) {
  BridgeState state;
  Response first = respond(make("GET", "/status", {}), state);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.content_type, "application/json");
  // With no URL stored yet, last_url is a bare null without quotes, and the body ends in a
  // newline.
  EXPECT_EQ(first.body, std::string(R"({"service":"pelvane","status":"ready","version":")") +
                            std::string(bridge_version()) + R"(","last_url":null})" + "\n");
  EXPECT_FALSE(header_of(first, "Access-Control-Allow-Origin")) << "no CORS answer without an Origin";

  // The URL holds two quotes and a backslash, the characters JSON must escape: "b" has to come
  // back as \"b\" and \d as \\d.
  state.set_last_url(R"(dromik-bridge:open?a="b"&c=\d)");
  Response later = respond(make("GET", "/status", {}), state);
  EXPECT_NE(later.body.find(R"("last_url":"dromik-bridge:open?a=\"b\"&c=\\d"})"), std::string::npos) << later.body;
}

TEST(Router, HeadDescribesTheStatusWithoutSendingIt) {
  BridgeState state;
  Response r = respond(make("HEAD", "/status", {}), state);
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.omit_body);
  std::string wire = serialize(r);
  EXPECT_NE(wire.find("Content-Length: " + std::to_string(r.body.size()) + "\r\n"), std::string::npos);
  // The status body ends in a brace and a single newline, so a wire text ending in an empty header
  // line shows that no body followed.
  EXPECT_TRUE(wire.ends_with("\r\n\r\n"));
}

TEST(Router, OnlyTheServiceOriginMayReadTheStatus) {
  BridgeState state;
  Response ok = respond(make("GET", "/status", {{"origin", kService}}), state);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(header_of(ok, "Access-Control-Allow-Origin"), kService);
  EXPECT_EQ(header_of(ok, "Vary"), "Origin");

  // Near misses of the service origin: a longer host name, another port, another scheme, a
  // trailing slash. For an https origin, substr(5) drops "https", so putting "http" in front
  // changes the scheme alone.
  for (std::string origin : {std::string("https://evil.example"), std::string("null"), kService + ".evil.example",
                             kService + ":444", "http" + kService.substr(5), kService + "/"}) {
    Response r = respond(make("GET", "/status", {{"origin", origin}}), state);
    EXPECT_EQ(r.status, 403) << origin;
    EXPECT_FALSE(header_of(r, "Access-Control-Allow-Origin")) << origin;
  }
}

TEST(Router, AnswersPreflightsAndPrivateNetworkRequestsFromTheServiceOriginOnly) {
  BridgeState state;
  Response pna = respond(make("OPTIONS", "/status",
                              {{"origin", kService},
                               {"access-control-request-method", "GET"},
                               {"access-control-request-private-network", "true"}}),
                         state);
  EXPECT_EQ(pna.status, 204);
  EXPECT_EQ(header_of(pna, "Access-Control-Allow-Origin"), kService);
  EXPECT_EQ(header_of(pna, "Access-Control-Allow-Methods"), "GET, HEAD");
  EXPECT_EQ(header_of(pna, "Access-Control-Allow-Private-Network"), "true");
  EXPECT_TRUE(pna.body.empty());

  // The private-network permission is given only in reply to a request for it; an ordinary
  // preflight gets its 204 without that header.
  Response plain_cors =
      respond(make("OPTIONS", "/status", {{"origin", kService}, {"access-control-request-method", "GET"}}), state);
  EXPECT_EQ(plain_cors.status, 204);
  EXPECT_FALSE(header_of(plain_cors, "Access-Control-Allow-Private-Network"));

  Response foreign = respond(make("OPTIONS", "/status",
                                  {{"origin", "https://evil.example"},
                                   {"access-control-request-method", "GET"},
                                   {"access-control-request-private-network", "true"}}),
                             state);
  EXPECT_EQ(foreign.status, 403);
  EXPECT_FALSE(header_of(foreign, "Access-Control-Allow-Origin"));
  EXPECT_FALSE(header_of(foreign, "Access-Control-Allow-Private-Network"));

  // An Origin without access-control-request-method does not make a preflight, so even the service
  // origin is refused here. With no Origin at all, OPTIONS is a plain query answered through
  // Allow.
  Response not_a_preflight = respond(make("OPTIONS", "/status", {{"origin", kService}}), state);
  EXPECT_EQ(not_a_preflight.status, 403);

  Response no_origin = respond(make("OPTIONS", "/status", {}), state);
  EXPECT_EQ(no_origin.status, 204);
  EXPECT_EQ(header_of(no_origin, "Allow"), "GET, HEAD, OPTIONS");
}

TEST(Router, UnknownPathsAndMethodsGet404And405) {
  BridgeState state;
  EXPECT_EQ(respond(make("GET", "/", {}), state).status, 404);
  // Paths match exactly: a trailing slash, other letter case or a full URL as the target all miss.
  EXPECT_EQ(respond(make("GET", "/status/", {}), state).status, 404);
  EXPECT_EQ(respond(make("GET", "/STATUS", {}), state).status, 404);
  EXPECT_EQ(respond(make("GET", "http://127.0.0.1:24892/status", {}), state).status, 404);
  // On /status this same request gets 403, so the 404 shows that the path is settled before the
  // Origin rules.
  EXPECT_EQ(respond(make("OPTIONS", "/elsewhere", {{"origin", kService}}), state).status, 404);

  Response post = respond(make("POST", "/status", {}), state);
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(header_of(post, "Allow"), "GET, HEAD, OPTIONS");
  Response get_handoff = respond(make("GET", "/handoff", {}), state);
  EXPECT_EQ(get_handoff.status, 405);
  EXPECT_EQ(header_of(get_handoff, "Allow"), "POST");
}

TEST(Router, RefusesHostsOtherThanTheEndpoint) {
  // A page on a DNS name rebound to 127.0.0.1 sends its own name as Host.
  BridgeState state;
  // The host name is matched without regard to case, but the port has to be there and be the right
  // one, as the refused list below shows.
  for (std::string host : {"127.0.0.1:24892", "LOCALHOST:24892"}) {
    Request r = make("GET", "/status", {});
    r.headers[0].value = host;
    EXPECT_EQ(respond(r, state).status, 200) << host;
  }
  for (std::string host : {"rebind.evil.example:24892", "127.0.0.1", "127.0.0.1:80", "localhost.:24892", ""}) {
    Request r = make("GET", "/status", {});
    r.headers[0].value = host;
    EXPECT_EQ(respond(r, state).status, 403) << host;
  }
}

TEST(Router, HandoffKeepsAValidUrlFromAnotherCopyOnly) {
  BridgeState state;
  EXPECT_EQ(respond(make("POST", "/handoff", {}, "dromik-bridge:connect?port=COM3"), state).status, 204);
  EXPECT_EQ(state.last_url(), "dromik-bridge:connect?port=COM3");

  // A web page cannot hand a URL over: browsers send an Origin with POST.
  EXPECT_EQ(respond(make("POST", "/handoff", {{"origin", kService}}, "dromik-bridge:page"), state).status, 403);
  EXPECT_EQ(respond(make("POST", "/handoff", {}, "https://evil.example/"), state).status, 400);
  EXPECT_EQ(respond(make("POST", "/handoff", {}, ""), state).status, 400);
  // The first hand-off stored a URL, so there is something for the three refused ones to have
  // overwritten.
  EXPECT_EQ(state.last_url(), "dromik-bridge:connect?port=COM3") << "refused hand-offs change nothing";
}

}  // namespace
}  // namespace pelvane
