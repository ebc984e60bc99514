#include "packaged_answer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace shell::packaged {
namespace {

// The two origins the shells serve from: WebView2's under https, and
// WebKitGTK's scheme of its own, whose origin is opaque.
constexpr std::string_view kOrigins[] = {"https://app.localhost", "app://localhost"};
constexpr std::string_view kPolicy = "default-src 'self'; script-src 'self'";
constexpr std::string_view kPage = "<!doctype html><title>x</title>";

/// A few packaged files; "/hashed.html" carries a policy hash of its own.
class FakePackagedContent final : public PackagedContentProvider {
 public:
  void setup(App& /*app*/) const override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    const auto found = files_.find(std::string{key});
    if (found == files_.end()) return std::nullopt;
    return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
  }
  std::vector<std::string> csp_hashes(std::string_view key) const override {
    if (key == "/hashed.html") return {"'sha256-abc='"};
    return {};
  }

 private:
  std::map<std::string, std::string> files_{{"/index.html", std::string{kPage}},
                                            {"/hashed.html", std::string{kPage}},
                                            {"/app.css", "body{}"}};
};

Context context_with(std::string_view policy) {
  Context context;
  context.config.content_security_policy = policy;
  context.packaged_content = std::make_shared<FakePackagedContent>();
  return context;
}

std::string body_of(const Response& response) { return {response.body.begin(), response.body.end()}; }

TEST(PackagedAnswer, ServesPagesUnderThePolicy) {
  const auto context = context_with(kPolicy);
  for (const auto origin : kOrigins) {
    const std::string at{origin};
    for (const std::string& uri : {at + "/", at + "/index.html", at + "/index.html?x=1#top",
                                   at + "/%69ndex.html", at + "/a/../index.html"}) {
      SCOPED_TRACE(uri);
      const auto response = answer(context, origin, uri);
      ASSERT_TRUE(response.has_value());
      EXPECT_EQ(response->status, 200);
      EXPECT_EQ(response->reason, "OK");
      EXPECT_EQ(response->content_type, "text/html; charset=utf-8");
      EXPECT_EQ(response->policy, std::string{kPolicy});
      EXPECT_EQ(body_of(*response), kPage);
    }
  }
}

TEST(PackagedAnswer, HostsCompareAsTheURLStandardHasThem) {
  // An https host is a domain, compared in lower case; the host of a scheme
  // of our own is opaque, and kept as written.
  const auto context = context_with(kPolicy);
  EXPECT_TRUE(answer(context, kOrigins[0], "https://APP.localhost:443/").has_value());
  EXPECT_FALSE(answer(context, kOrigins[1], "app://LOCALHOST/").has_value());
}

TEST(PackagedAnswer, AddsThePagesHashesToScriptSources) {
  const auto response = answer(context_with(kPolicy), kOrigins[0], "https://app.localhost/hashed.html");
  ASSERT_TRUE(response.has_value());
  ASSERT_TRUE(response->policy.has_value());
  EXPECT_NE(response->policy->find("script-src 'self' 'sha256-abc='"), std::string::npos) << *response->policy;
}

TEST(PackagedAnswer, OtherFilesCarryNoPolicy) {
  const auto response = answer(context_with(kPolicy), kOrigins[1], "app://localhost/app.css");
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->content_type, "text/css; charset=utf-8");
  EXPECT_FALSE(response->policy.has_value());
  EXPECT_EQ(body_of(*response), "body{}");
}

TEST(PackagedAnswer, TextIsDeclaredUtf8AndNothingElseIs) {
  // Without a declared encoding an engine guesses, and may guess wrong on
  // text outside ASCII; images, fonts, JSON and WebAssembly take no charset.
  const struct {
    std::string_view type;
    std::string_view header;
  } cases[] = {
      {"text/html", "text/html; charset=utf-8"},
      {"text/javascript", "text/javascript; charset=utf-8"},
      {"text/css", "text/css; charset=utf-8"},
      {"text/plain", "text/plain; charset=utf-8"},
      {"application/json", "application/json"},
      {"image/svg+xml", "image/svg+xml"},
      {"image/png", "image/png"},
      {"application/wasm", "application/wasm"},
      {"font/woff2", "font/woff2"},
      {"texts/plain", "texts/plain"},
  };
  for (const auto& [type, header] : cases) {
    EXPECT_EQ(header_content_type(type), header);
  }
}

TEST(PackagedAnswer, NoPolicyTextMeansNoPolicyHeader) {
  const auto response = answer(context_with(""), kOrigins[0], "https://app.localhost/");
  ASSERT_TRUE(response.has_value());
  EXPECT_FALSE(response->policy.has_value());
}

TEST(PackagedAnswer, MissingFilesAreNotFound) {
  const auto context = context_with(kPolicy);
  for (const auto origin : kOrigins) {
    const std::string at{origin};
    for (const std::string& uri : {at + "/missing.js", at + "/index.htm", at + "/%ZZ", at + "/index.html/",
                                   at + "/%2Findex.html", at + "/a/../../index.html%00"}) {
      SCOPED_TRACE(uri);
      const auto response = answer(context, origin, uri);
      ASSERT_TRUE(response.has_value());
      EXPECT_EQ(response->status, 404);
      EXPECT_EQ(response->content_type, "text/plain; charset=utf-8");
      EXPECT_FALSE(response->policy.has_value());
    }
    Context without_content;
    const auto response = answer(without_content, origin, at + "/");
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 404);
  }
}

TEST(PackagedAnswer, LeavesOtherOriginsAlone) {
  const auto context = context_with(kPolicy);
  const struct {
    std::string_view origin;
    std::string_view uri;
  } cases[] = {
      {kOrigins[0], "https://example.test/index.html"},
      {kOrigins[0], "http://app.localhost/"},
      {kOrigins[0], "https://app.localhost:8443/"},
      {kOrigins[0], "https://app.localhost.example/"},
      {kOrigins[0], "app://localhost/"},
      {kOrigins[1], "app://evil.test/index.html"},
      {kOrigins[1], "app://localhost:8080/index.html"},
      {kOrigins[1], "app://localhost.evil.test/"},
      {kOrigins[1], "app:/index.html"},
      {kOrigins[1], "https://localhost/"},
      {kOrigins[1], "not a url"},
      {kOrigins[1], ""},
  };
  for (const auto& [origin, uri] : cases) {
    SCOPED_TRACE(uri);
    EXPECT_FALSE(answer(context, origin, uri).has_value());
  }
}

}  // namespace
}  // namespace shell::packaged
