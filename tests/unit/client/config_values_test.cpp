// The compiled-in configuration: identity, policy text and package information.
#include <gtest/gtest.h>

#include <dromik/service_origin.hpp>

#include "config_values.hpp"
#include "package_info.hpp"
#include "policy.hpp"

#include <string>
#include <vector>

namespace {

// Counts overlapping matches too, since the search resumes one character after each hit: three
// spaces in a row hold the two-space text twice.
std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The configuration with this build's own settings.
dromik::ConfigValues built_configuration() {
  return dromik::configuration_values(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
}

// Empty pieces are kept, so "a..b" split at "." gives "a", "" and "b", and a text without the
// separator comes back as one piece. The separator must not be empty, or start would never
// advance.
std::vector<std::string> split(const std::string& text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // The rest after the last separator, which is empty when the text ends in one.
  parts.push_back(text.substr(start));
  return parts;
}

TEST(ConfigurationValues, HoldTheClientsIdentityAndTheValuesGiven) {
  const dromik::ConfigValues config = dromik::configuration_values("https://service.test", "2.3.4-rc.1");
  EXPECT_EQ(config.product_name, "Dromik");
  EXPECT_EQ(config.version, "2.3.4-rc.1");
  EXPECT_EQ(config.frontend_dist, "ui");
  EXPECT_EQ(config.bundle_icons, std::vector<std::string>{"icons/icon.png"});
  EXPECT_TRUE(config.content_security_policy.starts_with("default-src 'self' https://service.test; "))
      << config.content_security_policy;
}

TEST(ConfigurationValues, OfThisBuildCarryTheConfiguredVersion) {
  EXPECT_EQ(built_configuration().version, DROMIK_VERSION_TEXT);
}

TEST(ConfigurationValues, IdentifierIsThreeLowerCaseLabelsEndingInDesktop) {
  // It names a folder on Windows and Linux: nothing a file system treats specially.
  const std::string identifier = built_configuration().identifier;
  const std::vector<std::string> labels = split(identifier, ".");
  ASSERT_EQ(labels.size(), 3u) << identifier;
  EXPECT_EQ(labels[2], "desktop");
  for (const std::string& label : labels) {
    // An empty label would pass the character loop below without a single check, so it is ruled
    // out first.
    ASSERT_FALSE(label.empty()) << identifier;
    for (char c : label) {
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
          << "'" << c << "' in " << identifier;
    }
  }
}

// Compares the entire text, so a change to the order, spacing or sources of any directive has to
// be repeated here.
TEST(ContentSecurityPolicy, IsTheSixDirectivesInOrder) {
  EXPECT_EQ(dromik::content_security_policy("https://service.example"),
            "default-src 'self' https://service.example; "
            "connect-src 'self' https://service.example http://127.0.0.1:24892; "
            "img-src 'self' https://service.example data: blob:; "
            "style-src 'self' 'unsafe-inline' https://service.example; "
            "script-src 'self' 'unsafe-inline' https://service.example; "
            "worker-src 'self' blob:");
}

TEST(ContentSecurityPolicy, KeepsADevelopmentOriginsPort) {
  // A source without a port admits only 443; the development service would be shut out.
  const std::string policy = dromik::content_security_policy("https://localhost:8443");
  // Five of the six directives name the origin; worker-src does not. The leading space makes each
  // hit the start of a source.
  EXPECT_EQ(count(policy, " https://localhost:8443"), 5u) << policy;
  EXPECT_EQ(count(policy, "https://localhost "), 0u) << policy;
}

TEST(ContentSecurityPolicy, OfThisBuildNamesTheBridgeOnceAndEndsWithBlob) {
  const std::string policy = built_configuration().content_security_policy;
  const std::string origin = std::string(" ").append(dromik::kServiceOrigin);  // as a source

  EXPECT_EQ(count(policy, "http://127.0.0.1:24892"), 1u);
  // Together with the line above, this rules out the address turning up a second time with another
  // port or scheme.
  EXPECT_EQ(count(policy, "127.0.0.1"), 1u);
  EXPECT_TRUE(policy.ends_with(" blob:")) << policy;
  // Semicolons separate the six directives and none follows the last, hence five.
  EXPECT_EQ(count(policy, ";"), 5u);

  const std::vector<std::string> directives = split(policy, "; ");
  ASSERT_EQ(directives.size(), 6u);
  EXPECT_TRUE(directives[1].starts_with("connect-src ")) << directives[1];
  // The bridge address comes last in connect-src, directly after the service origin.
  EXPECT_TRUE(directives[1].ends_with(origin + " http://127.0.0.1:24892")) << directives[1];
  for (const std::string& directive : directives) {
    EXPECT_EQ(count(directive, "  "), 0u) << directive;
    EXPECT_FALSE(directive.ends_with("/")) << directive;
  }
  EXPECT_EQ(count(policy, origin), 5u) << policy;
}

TEST(ConfigurationValues, PolicyNamesTheOriginTheyAreGiven) {
  // "0.1" is not a semantic version, yet the configuration is still built: this function has no
  // error to return. The text is refused later, by make_package_info().
  const std::string policy =
      dromik::configuration_values("https://variant.example:8443", "0.1").content_security_policy;
  EXPECT_TRUE(policy.starts_with("default-src 'self' https://variant.example:8443; ")) << policy;
  // The default host must not linger in any directive once another origin is given.
  EXPECT_EQ(policy.find("dromik.example"), std::string::npos) << policy;
}

TEST(PackageInformation, DescribesDromikAtItsVersion) {
  const auto package = dromik::make_package_info("Dromik", "0.1.0");
  ASSERT_TRUE(package) << package.error().text;
  EXPECT_EQ(package->name, "Dromik");
  // The two empty lists stand for no pre-release and no build part.
  EXPECT_EQ(package->version, (dromik::SemanticVersion{0, 1, 0, {}, {}}));
  EXPECT_TRUE(package->version.pre_release.empty());
  EXPECT_TRUE(package->version.build.empty());
  EXPECT_EQ(package->authors, "Dromik");
  EXPECT_EQ(package->description, "Dromik desktop client");
  EXPECT_EQ(package->package_name, "dromik-desktop");
}

TEST(PackageInformation, RefusesAVersionTextThatIsNotSemantic) {
  const auto package = dromik::make_package_info("Dromik", "0.1");
  ASSERT_FALSE(package);
  // Looks only for the quoted version text, so the rest of the message may be reworded without
  // breaking this test.
  EXPECT_NE(package.error().text.find("\"0.1\""), std::string::npos) << package.error().text;
}

}  // namespace
