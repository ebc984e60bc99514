#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "page_script.hpp"

namespace {

TEST(PageScript, IsEmbeddedByteForByte) {
  std::ifstream file{DROMIK_PAGE_SCRIPT, std::ios::binary};
  ASSERT_TRUE(file) << DROMIK_PAGE_SCRIPT;
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_EQ(shell::page_script(), text.str());
}

}  // namespace
