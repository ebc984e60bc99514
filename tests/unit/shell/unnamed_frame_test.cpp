#include "unnamed_frame.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace shell {
namespace {

TEST(RefusedNavigation, DependsOnWhatReachingTheAddressCouldDo) {
  struct Case {
    const char* address;
    RefusedNavigation expected;
  };
  const Case cases[] = {
      // Network addresses: frames load them, the top level is barred first.
      {"https://elsewhere.test/page?x=1#top", RefusedNavigation::go_ahead_in_frames},
      {"http://service.test/", RefusedNavigation::go_ahead_in_frames},
      {"https://user:pass@sub.service.test:8443/", RefusedNavigation::go_ahead_in_frames},
      // A frame's own content; the top level never shows it.
      {"about:srcdoc", RefusedNavigation::go_ahead},
      // No request and no response would stop the top level here.
      {"about:blank", RefusedNavigation::refuse},
      {"about:blank#x", RefusedNavigation::refuse},
      {"about:srcdoc/x", RefusedNavigation::refuse},
      // Local content: the top level is stopped at its response.
      {"data:text/html,<p>x</p>", RefusedNavigation::go_ahead},
      {"blob:https://service.test/0c1d", RefusedNavigation::go_ahead},
      // Anything else: no page's to embed, or an error page over the view.
      {"file:///etc/hostname", RefusedNavigation::refuse},
      {"mailto:someone@service.test", RefusedNavigation::refuse},
      {"report:done", RefusedNavigation::refuse},
      {"app://localhost/index.html", RefusedNavigation::refuse},
      // What cannot be checked or barred is refused.
      {"https://exa mple.test/", RefusedNavigation::refuse},
      {"", RefusedNavigation::refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refused_navigation(c.address), c.expected) << c.address;
  }
}

TEST(RefusedNavigation, AddressesTooLongOrNotAsciiAreRefused) {
  const std::string base = "https://elsewhere.test/";
  EXPECT_EQ(refused_navigation(base + std::string(kMaxBarredAddress - base.size(), 'a')),
            RefusedNavigation::go_ahead_in_frames);
  EXPECT_EQ(refused_navigation(base + std::string(kMaxBarredAddress - base.size() + 1, 'a')),
            RefusedNavigation::refuse);
  // The engine hands over serialised addresses; raw text is not barred.
  EXPECT_EQ(refused_navigation("https://elsewhere.test/\xc3\xa9"), RefusedNavigation::refuse);
}

// The patterns as WebKit reads them, after JSON: each rule's url-filter.
std::vector<std::string> patterns(const std::string& rules) {
  static const std::regex filter{R"re("url-filter":"((?:[^"\\]|\\.)*)")re"};
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(rules.begin(), rules.end(), filter);
       it != std::sregex_iterator(); ++it) {
    std::string pattern;
    const std::string json = (*it)[1];
    for (std::size_t i = 0; i < json.size(); ++i) {
      if (json[i] == '\\') ++i;
      pattern += json[i];
    }
    found.push_back(pattern);
  }
  return found;
}

TEST(TopLevelBars, EachBarsItsAddressAndWhatOnlyAddsAFragment) {
  const std::deque<std::string> addresses = {
      "https://elsewhere.test/a.b?q=(1)+[2]{3}|$^*/x#frag",
      "http://service.test:8443/",
  };
  const std::string rules = top_level_bars(addresses);
  const auto found = patterns(rules);
  ASSERT_EQ(found.size(), 2U) << rules;

  const std::regex first{found[0]};
  EXPECT_TRUE(std::regex_search("https://elsewhere.test/a.b?q=(1)+[2]{3}|$^*/x", first));
  EXPECT_TRUE(std::regex_search("https://elsewhere.test/a.b?q=(1)+[2]{3}|$^*/x#other", first));
  // Special characters stand for themselves, and the pattern is anchored.
  EXPECT_FALSE(std::regex_search("https://elsewhere.test/aXb?q=(1)+[2]{3}|$^*/x", first));
  EXPECT_FALSE(std::regex_search("https://evil.test/?https://elsewhere.test/a.b?q=(1)+[2]{3}|$^*/x",
                                 first));

  const std::regex second{found[1]};
  EXPECT_TRUE(std::regex_search("http://service.test:8443/", second));
  EXPECT_FALSE(std::regex_search("https://service.test/", second));

  // Only the top level's documents are blocked, and the case counts.
  EXPECT_NE(rules.find(R"("load-context":["top-frame"])"), std::string::npos);
  EXPECT_NE(rules.find(R"("resource-type":["document"])"), std::string::npos);
  EXPECT_NE(rules.find(R"("url-filter-is-case-sensitive":true)"), std::string::npos);
}

TEST(TopLevelBars, NoAddressesMakeAnEmptyList) { EXPECT_EQ(top_level_bars({}), "[]"); }

}  // namespace
}  // namespace shell
