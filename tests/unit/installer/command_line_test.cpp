// Command lines must reach the started program's argument parser unchanged,
// whatever blanks, quotes and backslashes the arguments hold.
#include <gtest/gtest.h>

#include <array>

#include "pelvane/command_line.hpp"

namespace pelvane {
namespace {

struct QuoteCase {
  std::u16string argument;
  std::u16string quoted;
};

class QuoteArgument : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgument, FollowsTheRuntimesParsingRules) {
  EXPECT_EQ(quote_argument(GetParam().argument), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteArgument,
    ::testing::Values(QuoteCase{u"", u"\"\""},
                      QuoteCase{u"/IM", u"\"/IM\""},
                      QuoteCase{u"two words", u"\"two words\""},
                      QuoteCase{u"say \"hi\"", u"\"say \\\"hi\\\"\""},
                      // Backslashes before a quote are doubled; elsewhere they stay.
                      QuoteCase{u"C:\\dir\\", u"\"C:\\dir\\\\\""},
                      QuoteCase{u"a\\\"b", u"\"a\\\\\\\"b\""},
                      QuoteCase{u"a\\\\b", u"\"a\\\\b\""},
                      // A hostile argument cannot end the quoting and add its own.
                      QuoteCase{u"x\" /F & del *", u"\"x\\\" /F & del *\""},
                      QuoteCase{u"Мария\tИванова", u"\"Мария\tИванова\""}));

TEST(CommandLine, EnclosesTheProgramAndQuotesEachArgument) {
  const std::array<std::u16string, 3> arguments{u"/IM", u"Pelvane.exe", u"/F"};
  EXPECT_EQ(command_line(u"C:\\Windows\\system32\\taskkill.exe", arguments),
            u"\"C:\\Windows\\system32\\taskkill.exe\" \"/IM\" \"Pelvane.exe\" \"/F\"");
  EXPECT_EQ(command_line(u"C:\\Users\\Мария Иванова\\Pelvane.exe", {}),
            u"\"C:\\Users\\Мария Иванова\\Pelvane.exe\"");
}

}  // namespace
}  // namespace pelvane
