// A build whose version text is not a semantic version: assembly fails cleanly.
#include <gtest/gtest.h>

#include "context.hpp"
#include "identity.hpp"

namespace {

TEST(AssembleContextWithABadVersion, FailsWithAnErrorNamingTheText) {
  ASSERT_EQ(dromik::version_text(), "0.1") << "this test is built with the version text 0.1";
  const auto context = dromik::assemble_context();
  ASSERT_FALSE(context);
  const std::string& text = context.error().text;
  EXPECT_NE(text.find("version"), std::string::npos) << text;
  EXPECT_NE(text.find("\"0.1\""), std::string::npos) << text;
  EXPECT_NE(text.find("Semantic Versioning"), std::string::npos) << text;
}

}  // namespace
