#include "packaged_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::packaged::content_type;
using shell::packaged::key_for_path;
using shell::packaged::policy_header;

TEST(PackagedKey, RequestPathsNameKeys) {
  struct Case {
    const char* path = nullptr;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/with%20space.html", "/with space.html"},
      {"/%2e%2e/secret", "/../secret"},  // a key, looked up as text: never a file path
      {"index.html", std::nullopt},
      {"/bad%2", std::nullopt},
      {"/bad%zz", std::nullopt},
      {"/nul%00.html", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_for_path(c.path), c.key) << c.path;
  }
}

TEST(PackagedKey, ContentTypeFollowsTheExtension) {
  EXPECT_EQ(content_type("/index.html"), "text/html");
  EXPECT_EQ(content_type("/INDEX.HTML"), "text/html");
  EXPECT_EQ(content_type("/app.js"), "text/javascript");
  EXPECT_EQ(content_type("/icon.png"), "image/png");
  EXPECT_EQ(content_type("/dir.html/file"), "application/octet-stream");
  EXPECT_EQ(content_type("/noextension"), "application/octet-stream");
  EXPECT_EQ(content_type("/archive.html.gz"), "application/octet-stream");
}

TEST(PolicyHeader, WithoutHashesThePolicyStandsAsWritten) {
  const std::string policy = "default-src 'self'; script-src 'self' 'unsafe-inline'; worker-src blob:";
  EXPECT_EQ(policy_header(policy, {}), policy);
}

TEST(PolicyHeader, HashesJoinTheScriptSources) {
  const std::vector<std::string> hashes = {"'sha256-AAA='", "'nonce-BBB'"};
  EXPECT_EQ(policy_header("default-src 'self'; script-src 'self'; img-src data:", hashes),
            "default-src 'self'; script-src 'self' 'sha256-AAA=' 'nonce-BBB'; img-src data:");
}

TEST(PolicyHeader, WithoutScriptSrcTheDefaultSourcesAreKept) {
  const std::vector<std::string> hashes = {"'sha256-AAA='"};
  EXPECT_EQ(policy_header("default-src 'self' https://a.example; img-src data:", hashes),
            "default-src 'self' https://a.example; img-src data:; "
            "script-src 'self' https://a.example 'sha256-AAA='");
}

}  // namespace
