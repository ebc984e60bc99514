// The assembled application record, with the build's own values and a bad version text.
#include <gtest/gtest.h>

#include <dromik/service_origin.hpp>

#include "app_record.hpp"
#include "config_values.hpp"
#include "default_icon.hpp"
#include "file_bytes.hpp"

#include <string>
#include <vector>

namespace {

// Origin and version are passed in as the test's own values, so finding them in the record shows
// that the arguments reach it. The assertion on the result comes first because the fields may be
// read only when assembly succeeded.
TEST(AssembleRecord, PutsTheWholeRecordTogether) {
  auto record = dromik::assemble_record("https://service.test", "2.3.4-rc.1+b7");
  ASSERT_TRUE(record) << record.error().text;

  EXPECT_EQ(record->config.product_name, "Dromik");
  EXPECT_EQ(record->config.version, "2.3.4-rc.1+b7");
  EXPECT_EQ(record->config.identifier, "com.dromik.desktop");
  EXPECT_TRUE(record->config.content_security_policy.starts_with("default-src 'self' https://service.test; "))
      << record->config.content_security_policy;
  EXPECT_EQ(record->config.frontend_dist, "ui");
  EXPECT_EQ(record->config.bundle_icons, std::vector<std::string>{"icons/icon.png"});

  EXPECT_EQ(record->package.name, "Dromik");
  // The text splits into numbers, pre-release and build parts, and the dot separates identifiers:
  // "rc.1" becomes {"rc", "1"}, while "b7" stays a single entry.
  EXPECT_EQ(record->package.version, (dromik::SemanticVersion{2, 3, 4, {"rc", "1"}, {"b7"}}));
  EXPECT_EQ(record->package.package_name, "dromik-desktop");

  // What the shell reads.
  const shell::Context& context = record->context;
  // The record's own configuration and the one inside the context are separate objects, so they
  // are compared field by field to show that they agree.
  EXPECT_EQ(context.config.product_name, record->config.product_name);
  EXPECT_EQ(context.config.identifier, record->config.identifier);
  EXPECT_EQ(context.config.content_security_policy, record->config.content_security_policy);

  // The launch page as it stands in the frontend folder.
  ASSERT_TRUE(context.packaged_content);
  const auto page = context.packaged_content->get("/index.html");
  ASSERT_TRUE(page);
  // Compared byte for byte with the file on disk, so an edit to the page needs no change here.
  EXPECT_EQ(*page, dromik::test::file_bytes(DROMIK_FRONTEND_DIR "/index.html"));

  // The icon is referenced where it lies, not copied.
  ASSERT_TRUE(context.default_window_icon);
  EXPECT_EQ(context.default_window_icon->rgba.data(), dromik::default_window_icon().rgba.data());
  EXPECT_EQ(context.default_window_icon->width, 16u);
  EXPECT_EQ(context.default_window_icon->height, 16u);

  EXPECT_TRUE(context.global_scripts.empty());
}

TEST(AssembleRecord, OfThisBuildCarriesTheConfiguredValues) {
  auto record = dromik::assemble_record(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  ASSERT_TRUE(record) << record.error().text;
  EXPECT_EQ(record->config.version, DROMIK_VERSION_TEXT);
  // Searches for the origin anywhere in the policy; the exact position is checked above with a
  // fixed origin.
  EXPECT_NE(record->config.content_security_policy.find(dromik::kServiceOrigin), std::string::npos);
}

TEST(AssembleRecord, BadVersionTextFailsTheAssemblyWithAnErrorNamingIt) {
  const auto record = dromik::assemble_record("https://variant.example:8443", "0.1");
  ASSERT_FALSE(record);
  // "0.1" has a major and a minor number but no patch. The full message is compared, so rewording
  // it means changing this text too.
  EXPECT_EQ(record.error().text,
            "the version text \"0.1\" is not a Semantic Versioning 2.0.0 version: "
            "expected major.minor.patch");
}

}  // namespace
