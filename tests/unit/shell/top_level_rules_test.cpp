#include "top_level_rules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "json_reader.hpp"

namespace shell {
namespace {

// The url-filter patterns of a rule list, as WebKit reads them after JSON,
// and the actions beside them; the whole list must be strict JSON.
struct Rule {
  std::string pattern;
  std::string action;
};

std::vector<Rule> read_rules(const std::string& rules) {
  json::Reader whole{rules, 8};
  EXPECT_TRUE(whole.value().has_value()) << rules;
  EXPECT_TRUE(whole.at_end()) << rules;
  auto string_after = [&](std::string_view key, std::size_t from) {
    const std::size_t at = rules.find(key, from);
    json::Reader reader{std::string_view{rules}.substr(at + key.size()), 1};
    return reader.string().value();
  };
  std::vector<Rule> found;
  for (std::size_t at = rules.find("\"url-filter\":"); at != std::string::npos;
       at = rules.find("\"url-filter\":", at + 1)) {
    found.push_back({string_after("\"url-filter\":", at), string_after("\"type\":", at)});
  }
  return found;
}

TEST(RuleLiteral, EscapesForThePatternAndForJson) {
  struct Case {
    const char* text = nullptr;
    std::optional<std::string> literal;
  };
  const Case cases[] = {
      {"service-1.test", R"(service-1\\.test)"},
      {"", ""},
      {R"(\)", R"(\\\\)"},
      {R"(")", R"(\")"},
      {"%#:@!&'=,;~_`<> ", "%#:@!&'=,;~_`<> "},
      {".*+?()[]{}|^$/", R"(\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\^\\$\\/)"},
      // No pattern of WebKit's holds these.
      {"a\tb", std::nullopt},
      {"a\nb", std::nullopt},
      {"\x01", std::nullopt},
      {"\x7f", std::nullopt},
      {"caf\xc3\xa9", std::nullopt},
      {"\xff", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rule_literal(c.text), c.literal) << c.text;
  }
}

TEST(RuleLiteral, EveryPrintableCharacterStandsForItselfAfterJson) {
  for (char c = ' '; c < 0x7f; ++c) {
    const std::string text = std::string{"a"} + c + "b";
    const auto literal = rule_literal(text);
    ASSERT_TRUE(literal) << c;
    const std::string quoted = "\"" + *literal + "\"";
    json::Reader reader{quoted, 1};
    const auto pattern = reader.string();
    ASSERT_TRUE(pattern) << *literal;
    const std::regex expression{*pattern};
    EXPECT_TRUE(std::regex_match(text, expression)) << *pattern;
    const std::string other = std::string{"a"} + (c == 'X' ? 'Y' : 'X') + "b";
    EXPECT_FALSE(std::regex_match(other, expression)) << *pattern;
  }
}

TEST(TopLevelRules, BlockEveryTopLevelDocumentButTheAllowedHosts) {
  const auto rules = top_level_rules({{"https", "service.test"}, {"app", "localhost"}});
  ASSERT_TRUE(rules);
  const auto found = read_rules(*rules);
  ASSERT_EQ(found.size(), 3U) << *rules;
  EXPECT_EQ(found[0].action, "block");
  EXPECT_EQ(found[1].action, "ignore-previous-rules");
  EXPECT_EQ(found[2].action, "ignore-previous-rules");
  // Only the top level's documents are meant, each rule alike.
  EXPECT_EQ(std::string::npos, rules->find(R"("load-context":["child-frame"])"));
  constexpr std::string_view kTopLevel = R"("resource-type":["document"],"load-context":["top-frame"])";
  std::size_t top_level = 0;
  for (std::size_t at = rules->find(kTopLevel); at != std::string::npos;
       at = rules->find(kTopLevel, at + 1)) {
    ++top_level;
  }
  EXPECT_EQ(top_level, 3U);

  const std::regex all{found[0].pattern};
  const std::regex service{found[1].pattern};
  const std::regex app{found[2].pattern};
  struct Case {
    const char* address;
    bool let_through;
  };
  const Case cases[] = {
      {"https://service.test/", true},
      {"https://service.test:8443/page?x#y", true},
      {"app://localhost/index.html", true},
      // Another host, scheme or port form; a user name that spells the host.
      {"https://elsewhere.test/", false},
      {"http://service.test/", false},
      {"https://service.test.elsewhere.test/", false},
      {"https://servicextest/", false},
      {"https://service.test@elsewhere.test/", false},
      {"https://service.test:8443@elsewhere.test/", false},
      {"https://service.test:x/", false},
      {"https://elsewhere.test/?https://service.test/", false},
      {"HTTPS://SERVICE.TEST/", false},
      {"about:srcdoc", false},
      {"data:text/html,x", false},
      {"app://elsewhere/index.html", false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(std::regex_search(c.address, all)) << c.address;
    const bool through = std::regex_search(c.address, service) || std::regex_search(c.address, app);
    EXPECT_EQ(through, c.let_through) << c.address;
  }
}

TEST(TopLevelRules, WithoutAllowancesEveryTopLevelDocumentIsBlocked) {
  const auto rules = top_level_rules({});
  ASSERT_TRUE(rules);
  const auto found = read_rules(*rules);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].action, "block");
}

TEST(TopLevelRules, AnAllowanceThatCannotBeWrittenMakesNoList) {
  EXPECT_EQ(top_level_rules({{"https", "service.test"}, {"https", "caf\xc3\xa9.test"}}),
            std::nullopt);
  EXPECT_EQ(top_level_rules({{"https", ""}}), std::nullopt);
  EXPECT_EQ(top_level_rules({{"ht\ntps", "service.test"}}), std::nullopt);
}

TEST(TopLevelAllowance, IsTheSchemeAndHostAsParsed) {
  const auto address = url::parse("https://user:pw@SERVICE.test:8443/a?b#c");
  ASSERT_TRUE(address);
  const TopLevelAllowance expected{"https", "service.test"};
  EXPECT_EQ(top_level_allowance(*address), expected);
  EXPECT_TRUE(allows({expected}, *address));
  EXPECT_FALSE(allows({expected}, *url::parse("http://service.test/")));
  EXPECT_FALSE(allows({expected}, *url::parse("https://service.test.elsewhere/")));
  EXPECT_FALSE(allows({expected}, *url::parse("about:blank")));
  EXPECT_FALSE(allows({}, *address));
}

}  // namespace
}  // namespace shell
