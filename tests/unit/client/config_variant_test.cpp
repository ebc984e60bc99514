// The configuration built with values of a test's own: a version text that is
// no semantic version, and another service origin (see CMakeLists.txt).
#include <gtest/gtest.h>

#include "config_values.hpp"
#include "context.hpp"
#include "identity.hpp"

namespace {

TEST(ConfigurationVariant, BadVersionTextFailsTheAssemblyWithAnErrorNamingIt) {
  ASSERT_EQ(dromik::version_text(), "0.1") << "this test is built with the version text 0.1";
  const auto context = dromik::assemble_context();
  ASSERT_FALSE(context);
  EXPECT_EQ(context.error().text,
            "the version text \"0.1\" is not a Semantic Versioning 2.0.0 version: "
            "expected major.minor.patch");
}

TEST(ConfigurationVariant, PolicyNamesTheOriginTheLibraryWasBuiltFor) {
  const std::string policy = dromik::configuration_values().content_security_policy;
  EXPECT_TRUE(policy.starts_with("default-src 'self' https://variant.example:8443; ")) << policy;
  EXPECT_EQ(policy.find("dromik.example"), std::string::npos) << policy;
}

}  // namespace
