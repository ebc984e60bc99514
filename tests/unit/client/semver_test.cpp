// Semantic Versioning 2.0.0: what the grammar admits and what it does not.
#include <gtest/gtest.h>

#include "semver.hpp"

#include <string>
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

}  // namespace
