// Semantic Versioning 2.0.0: what the grammar admits and what it does not.
#include <gtest/gtest.h>

#include "semver.hpp"

#include <compare>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Valid {
  std::string_view text;
  dromik::SemanticVersion expected;
};

class SemverValid : public testing::TestWithParam<Valid> {};

TEST_P(SemverValid, Parses) {
  const auto version = dromik::parse_semantic_version(GetParam().text);
  ASSERT_TRUE(version) << version.error().text;
  EXPECT_EQ(*version, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SemverValid,
    testing::Values(
        Valid{"0.1.0", {0, 1, 0, {}, {}}},
        Valid{"0.0.0", {0, 0, 0, {}, {}}},
        Valid{"10.20.30", {10, 20, 30, {}, {}}},
        Valid{"18446744073709551615.0.0", {18446744073709551615u, 0, 0, {}, {}}},
        Valid{"1.0.0-alpha", {1, 0, 0, {"alpha"}, {}}},
        Valid{"1.0.0-alpha.1", {1, 0, 0, {"alpha", "1"}, {}}},
        Valid{"1.0.0-0.3.7", {1, 0, 0, {"0", "3", "7"}, {}}},
        Valid{"1.0.0-x.7.z.92", {1, 0, 0, {"x", "7", "z", "92"}, {}}},
        Valid{"1.0.0-x-y-z.--", {1, 0, 0, {"x-y-z", "--"}, {}}},
        Valid{"1.0.0-0A.is.legal", {1, 0, 0, {"0A", "is", "legal"}, {}}},
        Valid{"1.0.0+001", {1, 0, 0, {}, {"001"}}},
        Valid{"1.0.0+20130313144700", {1, 0, 0, {}, {"20130313144700"}}},
        Valid{"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, {"beta"}, {"exp", "sha", "5114f85"}}},
        Valid{"1.0.0+21AF26D3----117B344092BD", {1, 0, 0, {}, {"21AF26D3----117B344092BD"}}},
        Valid{"1.2.3----RC-SNAPSHOT.12.9.1--.12+788",
              {1, 2, 3, {"---RC-SNAPSHOT", "12", "9", "1--", "12"}, {"788"}}}));

class SemverInvalid : public testing::TestWithParam<std::string_view> {};

TEST_P(SemverInvalid, IsRefusedWithTheTextNamed) {
  const auto version = dromik::parse_semantic_version(GetParam());
  ASSERT_FALSE(version) << "accepted \"" << GetParam() << "\"";
  std::string quoted = "\"";
  quoted.append(GetParam()).append("\"");
  EXPECT_NE(version.error().text.find(quoted), std::string::npos) << version.error().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SemverInvalid,
    testing::Values(
        // not three numbers
        "", "1", "1.2", "1.2.3.4", "1..3", ".1.2", "1.2.",
        // leading zeros and non-digits in the core
        "01.1.1", "1.01.1", "1.1.01", "00.0.0", "a.b.c", "1.2.x", "-1.2.3", "+1.2.3",
        // stray characters
        "v1.2.3", " 1.2.3", "1.2.3 ", "1.2.3\n", "1.2.3_beta", "1.2.3-beta!", "1.2.3+build~1",
        std::string_view("1.2.3\0", 6),
        // empty parts and identifiers
        "1.2.3-", "1.2.3+", "1.2.3-+build", "1.2.3-alpha..1", "1.2.3-alpha.", "1.2.3+build..1",
        "1.2.3+build.", "1.2.3-.alpha", "1.2.3+a+b",
        // leading zeros in numeric pre-release identifiers
        "1.2.3-01", "1.2.3-alpha.01", "1.2.3-00",
        // more than 64 bits
        "18446744073709551616.0.0", "0.99999999999999999999.0", "0.0.184467440737095516160"));

// Precedence: each row's versions, lowest first, by the standard's rules;
// each is checked against every other in both directions.
class SemverOrder : public testing::TestWithParam<std::vector<std::string_view>> {};

TEST_P(SemverOrder, FollowsPrecedence) {
  const auto& texts = GetParam();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = 0; j < texts.size(); ++j) {
      const auto a = dromik::parse_semantic_version(texts[i]);
      const auto b = dromik::parse_semantic_version(texts[j]);
      ASSERT_TRUE(a && b);
      EXPECT_EQ(dromik::compare_precedence(*a, *b), i <=> j) << texts[i] << " against " << texts[j];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SemverOrder,
    testing::Values(
        // the standard's own example
        std::vector<std::string_view>{"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                                      "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0"},
        // major, minor, patch as numbers, not texts
        std::vector<std::string_view>{"0.9.9", "0.10.0", "1.9.0", "1.10.0", "1.10.2", "1.10.10", "2.0.0",
                                      "10.0.0", "18446744073709551615.0.0"},
        // a pre-release before its release, after the release before
        std::vector<std::string_view>{"0.9.9", "1.0.0-0", "1.0.0-rc.1", "1.0.0", "1.0.1-0", "1.0.1"},
        // numeric identifiers numerically and below alphanumeric ones;
        // alphanumeric ones in ASCII order ("-", digits, upper case, lower
        // case; a prefix first)
        std::vector<std::string_view>{"1.0.0-2", "1.0.0-10", "1.0.0-99999999999999999999", "1.0.0--",
                                      "1.0.0-0A", "1.0.0-1a", "1.0.0-A", "1.0.0-Z", "1.0.0-a", "1.0.0-a-",
                                      "1.0.0-a1", "1.0.0-b", "1.0.0-rc", "1.0.0-rc-1"},
        // fewer fields before more when those before are equal
        std::vector<std::string_view>{"1.0.0-a", "1.0.0-a.0", "1.0.0-a.0.0", "1.0.0-a.1", "1.0.0-a.1.a",
                                      "1.0.0-a.b"}));

// Build metadata plays no part in precedence, though the versions differ.
TEST(SemverOrder, IgnoresBuildMetadata) {
  const std::vector<std::pair<std::string_view, std::string_view>> same = {
      {"1.0.0", "1.0.0+build.1"},
      {"1.0.0+build.1", "1.0.0+build.2"},
      {"1.0.0-rc.1+001", "1.0.0-rc.1+exp.sha.5114f85"},
      {"1.0.0-rc.1", "1.0.0-rc.1+zzz"},
  };
  for (const auto& [left, right] : same) {
    const auto a = dromik::parse_semantic_version(left);
    const auto b = dromik::parse_semantic_version(right);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(dromik::compare_precedence(*a, *b), std::strong_ordering::equal) << left << " against " << right;
    EXPECT_EQ(dromik::compare_precedence(*b, *a), std::strong_ordering::equal) << right << " against " << left;
  }
  const auto release = dromik::parse_semantic_version("1.0.0+zzz");
  const auto candidate = dromik::parse_semantic_version("1.0.0-rc.1+aaa");
  ASSERT_TRUE(release && candidate);
  EXPECT_EQ(dromik::compare_precedence(*candidate, *release), std::strong_ordering::less);
}

}  // namespace
