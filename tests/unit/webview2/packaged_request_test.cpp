/*
 * Runs answer_packaged against an in-memory asset provider and pins down its three outcomes: a 200
 * with the file, a 404 in plain text, and no response at all for a URI of another origin.
 * context_with joins a policy text and the provider into the context a request is answered from,
 * and body_of turns the returned bytes back into text. Except in the hash test, a page's headers
 * are compared as one string, so their order and separators count.
 */
#include "packaged_request.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace shell::webview2 {
namespace {

constexpr std::string_view kOrigin = "https://app.localhost";
constexpr std::string_view kPolicy = "default-src 'self'; script-src 'self'";
constexpr std::string_view kPage = "<!doctype html><title>x</title>";

/// A few packaged files; "/hashed.html" carries a policy hash of its own.
class FakeAssets final : public AssetProvider {
 public:
  void setup(App&) override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    // Keys match exactly, leading slash included, so decoding the URI and turning "/" into
    // "/index.html" are the caller's work.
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
  context.assets = std::make_shared<FakeAssets>();
  return context;
}

std::string body_of(const PackagedResponse& response) {
  return {response.body.begin(), response.body.end()};
}

TEST(PackagedRequest, ServesPagesUnderThePolicy) {
  const auto context = context_with(kPolicy);
  // Four spellings of one page: the bare root, the plain path, a query and fragment that play no
  // part in the key, and an upper-case host with %69 decoding to "i".
  for (const char* uri :
       {"https://app.localhost/", "https://app.localhost/index.html",
        "https://app.localhost/index.html?x=1#top", "https://APP.localhost/%69ndex.html"}) {
    SCOPED_TRACE(uri);
    const auto response = answer_packaged(context, kOrigin, uri);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->reason, "OK");
    EXPECT_EQ(response->headers,
              "Content-Type: text/html\r\nContent-Security-Policy: " + std::string{kPolicy});
    EXPECT_EQ(body_of(*response), kPage);
  }
}

TEST(PackagedRequest, AddsThePagesHashesToScriptSources) {
  const auto response =
      answer_packaged(context_with(kPolicy), kOrigin, "https://app.localhost/hashed.html");
  ASSERT_TRUE(response.has_value());
  // The hash has to follow the sources already in script-src; the rest of the header is left open
  // here.
  EXPECT_NE(response->headers.find("script-src 'self' 'sha256-abc='"), std::string::npos)
      << response->headers;
}

TEST(PackagedRequest, OtherFilesCarryNoPolicy) {
  const auto response =
      answer_packaged(context_with(kPolicy), kOrigin, "https://app.localhost/app.css");
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->headers, "Content-Type: text/css");
  EXPECT_EQ(body_of(*response), "body{}");
}

TEST(PackagedRequest, NoPolicyTextMeansNoPolicyHeader) {
  const auto response = answer_packaged(context_with(""), kOrigin, "https://app.localhost/");
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->headers, "Content-Type: text/html");
}

TEST(PackagedRequest, MissingFilesAreNotFound) {
  const auto context = context_with(kPolicy);
  // These URIs belong to the origin, so they get a 404 rather than no answer. A near miss such as
  // a trailing slash is not mended into an existing key, and "%ZZ" is no valid escape.
  for (const char* uri : {"https://app.localhost/missing.js", "https://app.localhost/index.htm",
                          "https://app.localhost/%ZZ", "https://app.localhost/index.html/"}) {
    SCOPED_TRACE(uri);
    const auto response = answer_packaged(context, kOrigin, uri);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 404);
    EXPECT_EQ(response->headers, "Content-Type: text/plain");
  }
  // With no provider set, even the root page ends in a 404.
  Context without_assets;
  const auto response = answer_packaged(without_assets, kOrigin, "https://app.localhost/");
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 404);
}

TEST(PackagedRequest, LeavesOtherOriginsAlone) {
  const auto context = context_with(kPolicy);
  for (const char* uri :
       {"https://example.test/index.html", "http://app.localhost/", "https://app.localhost:8443/",
        "https://app.localhost.example/", "not a url", ""}) {
    SCOPED_TRACE(uri);
    EXPECT_FALSE(answer_packaged(context, kOrigin, uri).has_value());
  }
}

}  // namespace
}  // namespace shell::webview2
