// UTF-16 to UTF-8, for the failure text written to standard error off Windows.
#include <gtest/gtest.h>

#include "pelvane/text.hpp"

namespace pelvane {
namespace {

TEST(ToUtf8, EncodesEveryPlaneAndReplacesUnpairedSurrogates) {
  EXPECT_EQ(to_utf8(u"A«Ж»—\U0001F600"), "A«Ж»—\U0001F600");
  EXPECT_EQ(to_utf8(std::u16string{u'a', char16_t{0xD800}, u'b'}), "a\uFFFDb");
  EXPECT_EQ(to_utf8(std::u16string{char16_t{0xDC00}}), "\uFFFD");
  EXPECT_EQ(to_utf8(std::u16string{char16_t{0xD83D}}), "\uFFFD");
}

TEST(FromAscii, WidensAsciiAndReplacesTheRest) {
  EXPECT_EQ(from_ascii("https://dromik.example"), u"https://dromik.example");
  EXPECT_EQ(from_ascii("a\xC3\xA9"), u"a\uFFFD\uFFFD");
}

}  // namespace
}  // namespace pelvane
