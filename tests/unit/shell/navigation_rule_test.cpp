/*
 * Checks how a navigation address reaches the filter function: it is parsed first, the filter sees
 * the parsed form, and an address that fails to parse is refused. A null filter turns the rule
 * off.
 */
#include "navigation_rule.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

bool https_only(const url::Url& address) { return address.scheme() == "https"; }

TEST(NavigationRule, PutsParsedAddressesToTheFilter) {
  EXPECT_TRUE(navigation_allowed(&https_only, "https://example.test/path"));
  EXPECT_TRUE(navigation_allowed(&https_only, "HTTPS://EXAMPLE.test/"));  // compared in parsed form
  EXPECT_FALSE(navigation_allowed(&https_only, "http://example.test/"));
}

TEST(NavigationRule, RefusesWhatCannotBeParsed) {
  EXPECT_FALSE(navigation_allowed(&https_only, "https://exa mple.test/"));
  EXPECT_FALSE(navigation_allowed(&https_only, ""));
}

TEST(NavigationRule, NoFilterAdmitsEverything) {
  EXPECT_TRUE(navigation_allowed(nullptr, "http://example.test/"));
  // Without a filter, even text that does not parse is admitted, the opposite of the case above.
  EXPECT_TRUE(navigation_allowed(nullptr, "not a url"));
}

}  // namespace
}  // namespace shell
