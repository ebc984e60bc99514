// Paths are joined component by component in the native form.
#include <gtest/gtest.h>

#include "pelvane/paths.hpp"
#include "pelvane/text.hpp"

namespace pelvane {
namespace {

// base is joined with the fixed component Dromik, which the test body supplies, and joined is the
// expected result.
struct JoinCase {
  std::u16string base;
  std::u16string joined;
};

class Join : public ::testing::TestWithParam<JoinCase> {};

// Separators at the end of base are dropped however many there are, slashes become backslashes,
// and then a single backslash is added.
TEST_P(Join, PutsExactlyOneBackslashBetween) { EXPECT_EQ(join(GetParam().base, u"Dromik"), GetParam().joined); }

// The third row ends in two backslashes and must still give one. The share row shows the limit of
// that clean-up: the pair at the start marks a server and has to stay.
INSTANTIATE_TEST_SUITE_P(Cases, Join,
                         ::testing::Values(JoinCase{u"C:\\Users\\u", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:\\Users\\u\\", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:\\Users\\u\\\\", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:/Users/u/", u"C:\\Users\\u\\Dromik"},
                                           JoinCase{u"C:\\", u"C:\\Dromik"},
                                           JoinCase{u"\\\\server\\share\\", u"\\\\server\\share\\Dromik"}));

struct AbsoluteCase {
  std::u16string path;
  bool absolute;
};

class IsAbsolute : public ::testing::TestWithParam<AbsoluteCase> {};

// Windows' own reading of a path: only a drive with its root or a share on a
// server fixes where it leads, whatever the current folder and drive are.
TEST_P(IsAbsolute, FollowsWindowsRules) { EXPECT_EQ(is_absolute(GetParam().path), GetParam().absolute) << to_utf8(GetParam().path); }

INSTANTIATE_TEST_SUITE_P(
    Cases, IsAbsolute,
    ::testing::Values(AbsoluteCase{u"C:\\Users\\u\\AppData\\Local", true}, AbsoluteCase{u"c:\\", true},
                      AbsoluteCase{u"Z:/Users/u", true}, AbsoluteCase{u"\\\\server\\share", true},
                      AbsoluteCase{u"\\\\server\\share\\Users\\u", true}, AbsoluteCase{u"//server/share/u", true},
                      AbsoluteCase{u"\\\\сервер\\общая папка", true},
                      AbsoluteCase{u"", false}, AbsoluteCase{u"relative\\place", false}, AbsoluteCase{u".\\Local", false},
                      AbsoluteCase{u"..\\Local", false}, AbsoluteCase{u"C:", false}, AbsoluteCase{u"C:foo", false},
                      AbsoluteCase{u"C:foo\\bar", false}, AbsoluteCase{u"\\foo", false}, AbsoluteCase{u"/foo", false},
                      AbsoluteCase{u"1:\\foo", false}, AbsoluteCase{u"Ж:\\foo", false}, AbsoluteCase{u"CC:\\foo", false},
                      AbsoluteCase{u"\\\\", false}, AbsoluteCase{u"\\\\server", false},
                      AbsoluteCase{u"\\\\server\\", false}, AbsoluteCase{u"\\\\\\share", false},
                      AbsoluteCase{u"\\\\?\\C:\\Users", false}, AbsoluteCase{u"\\\\.\\C:\\Users", false},
                      AbsoluteCase{u"\\\\.\\pipe\\x", false}, AbsoluteCase{u"\\??\\C:\\Users", false}));

// The value ends in a backslash and contains a blank and Cyrillic letters, so the test also shows
// that no separator is doubled and the name arrives unchanged.
TEST(InstallFolder, IsDromikThenPelvaneUnderLocalAppData) {
  EXPECT_EQ(install_folder(u"C:\\Users\\Мария Иванова\\AppData\\Local\\"),
            u"C:\\Users\\Мария Иванова\\AppData\\Local\\Dromik\\Pelvane");
}

}  // namespace
}  // namespace pelvane
