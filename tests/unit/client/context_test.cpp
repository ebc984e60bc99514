// The assembled application context, with the build's own values and a bad version text.
#include <gtest/gtest.h>

#include <dromik/service_origin.hpp>

#include "config_values.hpp"
#include "context.hpp"
#include "default_icon.hpp"

namespace {

TEST(AssembleContext, PutsTheWholeRecordTogether) {
  auto context = dromik::assemble_context(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  ASSERT_TRUE(context) << context.error().text;

  // Built by calling configuration_values() with the same arguments, so the comparisons show that
  // assembly passes the configuration on unchanged. They do not pin down the values themselves.
  const shell::Config expected = dromik::configuration_values(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  EXPECT_EQ(context->config.product_name, expected.product_name);
  EXPECT_EQ(context->config.version, expected.version);
  EXPECT_EQ(context->config.identifier, expected.identifier);
  EXPECT_EQ(context->config.content_security_policy, expected.content_security_policy);
  EXPECT_EQ(context->config.frontend_dist, expected.frontend_dist);
  EXPECT_EQ(context->config.bundle_icons, expected.bundle_icons);

  EXPECT_EQ(context->package.name, "Dromik");
  // Written out as 0.1.0 and not derived from DROMIK_VERSION_TEXT, so raising the build's version
  // means changing this line as well.
  EXPECT_EQ(context->package.version, (shell::SemanticVersion{0, 1, 0, {}, {}}));
  EXPECT_EQ(context->package.package_name, "dromik-desktop");

  ASSERT_TRUE(context->assets);
  const auto page = context->assets->get("/index.html");
  ASSERT_TRUE(page);
  // The page's exact size in bytes: an edit to it that changes its length has to be matched here.
  EXPECT_EQ(page->size(), 243u);

  // The icon is referenced where it lies, not copied.
  ASSERT_TRUE(context->default_window_icon);
  EXPECT_EQ(context->default_window_icon->rgba.data(), dromik::default_window_icon().rgba.data());
  EXPECT_EQ(context->default_window_icon->width, 16u);
  EXPECT_EQ(context->default_window_icon->height, 16u);

  // Only the window icon is set; the separate application icon stays empty.
  EXPECT_FALSE(context->app_icon);
  EXPECT_EQ(context->pattern, shell::Pattern::plain);
  EXPECT_TRUE(context->global_scripts.empty());
}

TEST(AssembleContext, BadVersionTextFailsTheAssemblyWithAnErrorNamingIt) {
  // The origin is well formed, so the version text, which lacks a patch number, is what makes
  // assembly return an error instead of a context.
  const auto context = dromik::assemble_context("https://variant.example:8443", "0.1");
  ASSERT_FALSE(context);
  EXPECT_EQ(context.error().text,
            "the version text \"0.1\" is not a Semantic Versioning 2.0.0 version: "
            "expected major.minor.patch");
}

}  // namespace
