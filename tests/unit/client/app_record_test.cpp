// The assembled application record, with the build's own values and a bad version text.
#include <gtest/gtest.h>

#include <dromik/service_origin.hpp>

#include "app_record.hpp"
#include "config_values.hpp"
#include "default_icon.hpp"

namespace {

TEST(AssembleRecord, PutsTheWholeRecordTogether) {
  auto record = dromik::assemble_record(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  ASSERT_TRUE(record) << record.error().text;

  const dromik::ConfigValues expected = dromik::configuration_values(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  EXPECT_EQ(record->config.product_name, expected.product_name);
  EXPECT_EQ(record->config.version, expected.version);
  EXPECT_EQ(record->config.identifier, expected.identifier);
  EXPECT_EQ(record->config.content_security_policy, expected.content_security_policy);
  EXPECT_EQ(record->config.frontend_dist, expected.frontend_dist);
  EXPECT_EQ(record->config.bundle_icons, expected.bundle_icons);

  EXPECT_EQ(record->package.name, "Dromik");
  EXPECT_EQ(record->package.version, (dromik::SemanticVersion{0, 1, 0, {}, {}}));
  EXPECT_EQ(record->package.package_name, "dromik-desktop");

  // What the shell reads.
  const shell::Context& context = record->context;
  EXPECT_EQ(context.config.product_name, expected.product_name);
  EXPECT_EQ(context.config.identifier, expected.identifier);
  EXPECT_EQ(context.config.content_security_policy, expected.content_security_policy);

  ASSERT_TRUE(context.assets);
  const auto page = context.assets->get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->size(), 243u);

  // The icon is referenced where it lies, not copied.
  ASSERT_TRUE(context.default_window_icon);
  EXPECT_EQ(context.default_window_icon->rgba.data(), dromik::default_window_icon().rgba.data());
  EXPECT_EQ(context.default_window_icon->width, 16u);
  EXPECT_EQ(context.default_window_icon->height, 16u);

  EXPECT_TRUE(context.global_scripts.empty());
}

TEST(AssembleRecord, BadVersionTextFailsTheAssemblyWithAnErrorNamingIt) {
  const auto record = dromik::assemble_record("https://variant.example:8443", "0.1");
  ASSERT_FALSE(record);
  EXPECT_EQ(record.error().text,
            "the version text \"0.1\" is not a Semantic Versioning 2.0.0 version: "
            "expected major.minor.patch");
}

}  // namespace
