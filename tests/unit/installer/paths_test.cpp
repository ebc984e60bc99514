// Paths are joined component by component in the native form.
#include <gtest/gtest.h>

#include "pelvane/paths.hpp"

namespace pelvane {
namespace {

struct JoinCase {
  std::u16string base;
  std::u16string joined;
};

class Join : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Join, PutsExactlyOneBackslashBetween) { EXPECT_EQ(join(GetParam().base, u"Dromik"), GetParam().joined); }

INSTANTIATE_TEST_SUITE_P(Cases, Join,
                         ::testing::Values(JoinCase{u"C:\\Users\\u", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:\\Users\\u\\", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:\\Users\\u\\\\", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:/Users/u/", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:\\", u"C:\\Dromik"},
                                           JoinCase{u"\\\\server\\share\\", u"\\\\server\\share\\Dromik"}));

TEST(InstallFolder, IsDromikThenPelvaneUnderLocalAppData) {
  EXPECT_EQ(install_folder(u"C:\\Users\\Мария Иванова\\AppData\\Local\\"),
            u"C:\\Users\\Мария Иванова\\AppData\\Local\\Dromik\\Pelvane");
}

}  // namespace
}  // namespace pelvane
