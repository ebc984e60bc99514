/*
 * Exercises the path from a CommandGrant to a decision. Authority::make checks a grant against the
 * shell catalogue, and decide() then takes a command name and a caller and returns whether the
 * call may go ahead and which scopes come with it. The tests move from the empty grant through
 * allowances, denials and scopes to grants that make() refuses. Callers are built with origin,
 * labels and URL set separately, because a decision can turn on each of them. The star matcher is
 * tested by itself at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/authority.hpp"

namespace {

using shell::Authority;
using shell::Caller;
using shell::Catalogue;
using shell::CommandGrant;
using shell::GrantEntry;
using shell::PageOrigin;
using shell::Scope;

const PageOrigin kLocal{PageOrigin::Kind::local, ""};

PageOrigin remote(std::string pattern) { return {PageOrigin::Kind::remote, std::move(pattern)}; }

// The URL comes first here although Caller itself starts with the window and web view labels, so
// that tests can leave both labels at "main".
Caller remote_caller(std::string url, std::string window = "main", std::string webview = "main") {
  return {std::move(window), std::move(webview), std::move(url), false};
}

Caller local_caller(const std::string& window = "main") {
  return {window, window, "app://localhost/index.html", true};
}

// Needs a grant that make() accepts, since the result is dereferenced even after a failed
// expectation. Grants meant to be refused go to Authority::make directly.
Authority make(CommandGrant grant) {
  auto authority = Authority::make(Catalogue::shell(), std::move(grant));
  EXPECT_TRUE(authority) << authority.error().text;
  return *std::move(authority);
}

TEST(Authority, EmptyGrantRefusesEveryShellCommandToEveryCaller) {
  const Authority authority;
  const Caller callers[] = {
      remote_caller("https://service.test/"),
      remote_caller("https://service.test/dashboard/laser?bridge=installed", "other", "other"),
      remote_caller(""),
      local_caller(),
      local_caller("probe"),
  };
  // All of these names contain a bar, so even the malformed ones are treated as shell commands. A
  // plain name such as "greet" would pass for a local caller under the same empty grant.
  const char* names[] = {"window|set_title", "event|listen", "window|start_dragging",
                         "app|version", "path|resolve", "not|known", "|", "window|"};
  for (const auto& caller : callers) {
    for (const char* name : names) {
      EXPECT_FALSE(authority.decide(name, caller).allowed) << name << " from " << caller.url;
    }
  }
}

TEST(Authority, ApplicationCommandsPassForLocalPagesUnlessChecked) {
  const Authority unchecked;
  EXPECT_TRUE(unchecked.decide("greet", local_caller()).allowed);
  EXPECT_FALSE(unchecked.decide("greet", remote_caller("https://service.test/")).allowed);

  // With checking on, a local page needs an entry too: "greet" passes from window "main", fails
  // from "other", and "wave" fails because nothing names it.
  CommandGrant grant;
  grant.check_app_commands = true;
  grant.allowed["greet"] = {GrantEntry{kLocal, {"main"}, {}, std::nullopt}};
  const Authority checked = make(grant);
  EXPECT_TRUE(checked.decide("greet", local_caller()).allowed);
  EXPECT_FALSE(checked.decide("greet", local_caller("other")).allowed);
  EXPECT_FALSE(checked.decide("wave", local_caller()).allowed);
}

// An entry has to match as a whole: its origin, and a window or web view label. In the last case
// the page fits the first entry's URL and the web view fits the second entry's "side-*", yet
// neither entry matches both, so the call is refused.
TEST(Authority, AnAllowanceMatchesOriginAndLabelAndNothingElse) {
  CommandGrant grant;
  grant.allowed["window|set_title"] = {
      GrantEntry{remote("https://service.test/*"), {"main"}, {}, std::nullopt},
      GrantEntry{kLocal, {}, {"side-*"}, std::nullopt},
  };
  const Authority authority = make(grant);
  struct Case {
    Caller caller;
    bool allowed = false;
  };
  const Case cases[] = {
      {remote_caller("https://service.test/"), true},
      {remote_caller("https://service.test/dashboard/laser"), true},
      {remote_caller("https://service.test.evil.example/"), false},
      {remote_caller("https://evil.example/https://service.test/"), false},
      {remote_caller("http://service.test/"), false},
      {remote_caller("https://service.test/", "other", "other"), false},
      {local_caller(), false},  // the local entry names web views only
      {Caller{"x", "side-panel", "app://localhost/index.html", true}, true},
      {Caller{"x", "side-panel", "https://service.test/", false}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(authority.decide("window|set_title", c.caller).allowed, c.allowed)
        << c.caller.window << "/" << c.caller.webview << " at " << c.caller.url;
  }
  // Other commands of the area stay refused.
  EXPECT_FALSE(authority.decide("window|close", remote_caller("https://service.test/")).allowed);
}

TEST(Authority, ADenialWinsOverAnAllowance) {
  CommandGrant grant;
  grant.allowed["event|listen"] = {GrantEntry{remote("*"), {"*"}, {}, std::nullopt}};
  // Narrower than the allowance in both URL and window. Window "w2" therefore still reaches
  // /private/x, while "main" is refused there and allowed on /open.
  grant.denied["event|listen"] = {GrantEntry{remote("https://service.test/private/*"), {"main"}, {}, std::nullopt}};
  grant.denied["greet"] = {GrantEntry{kLocal, {"main"}, {}, std::nullopt}};
  const Authority authority = make(grant);
  EXPECT_TRUE(authority.decide("event|listen", remote_caller("https://service.test/open")).allowed);
  EXPECT_FALSE(authority.decide("event|listen", remote_caller("https://service.test/private/x")).allowed);
  EXPECT_TRUE(authority.decide("event|listen", remote_caller("https://service.test/private/x", "w2", "w2")).allowed);
  // Denials bind application commands even where they need no allowance.
  EXPECT_FALSE(authority.decide("greet", local_caller()).allowed);
  EXPECT_TRUE(authority.decide("greet", local_caller("other")).allowed);
}

TEST(Authority, AnAllowedCallCarriesItsCommandScopesAndTheAreasGlobalScope) {
  CommandGrant grant;
  grant.command_scopes[7] = Scope{{"$HOME/notes"}, {"$HOME/notes/secret"}};
  grant.global_scopes["path"] = Scope{{"$APPDATA"}, {}};
  // Both entries match a caller on service.test, but the second has no scope and adds nothing to
  // the decision. On elsewhere.test the second entry alone allows the call.
  grant.allowed["path|resolve"] = {
      GrantEntry{remote("https://service.test/*"), {"main"}, {}, 7},
      GrantEntry{remote("*"), {"main"}, {}, std::nullopt},
  };
  const Authority authority = make(grant);
  const auto decision = authority.decide("path|resolve", remote_caller("https://service.test/"));
  ASSERT_TRUE(decision.allowed);
  // Comparing vectors fixes the order as well as the content: the command's own scope first, then
  // the global scope of its area.
  EXPECT_EQ(decision.scopes, (std::vector<Scope>{grant.command_scopes[7], grant.global_scopes["path"]}));
  EXPECT_TRUE(authority.decide("path|resolve", remote_caller("https://elsewhere.test/")).allowed);
  // No entry allows path|join, so its decision carries no scopes, even though the "path" area has
  // a global one.
  EXPECT_TRUE(authority.decide("path|join", remote_caller("https://service.test/")).scopes.empty());
}

TEST(Authority, RefusesAGrantThatNamesWhatDoesNotExist) {
  CommandGrant unknown_command;
  // The misspelling is deliberate. The error has to repeat the name so that the faulty entry can
  // be found.
  unknown_command.allowed["window|set_titel"] = {GrantEntry{kLocal, {"main"}, {}, std::nullopt}};
  auto made = Authority::make(Catalogue::shell(), unknown_command);
  ASSERT_FALSE(made);
  EXPECT_NE(made.error().text.find("window|set_titel"), std::string::npos);

  CommandGrant unknown_scope;
  // Scope 3 is missing from command_scopes. Placing it in a denial shows that denied entries are
  // checked as well as allowed ones.
  unknown_scope.denied["window|close"] = {GrantEntry{kLocal, {"main"}, {}, 3}};
  made = Authority::make(Catalogue::shell(), unknown_scope);
  ASSERT_FALSE(made);
  EXPECT_NE(made.error().text.find("scope 3"), std::string::npos);
}

TEST(Pattern, MatchesStarsAgainstWholeText) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // A star may stand for no text, so "side-*" matches "side-", and text left over after the
  // pattern is a mismatch, as in "main" against "main2". The repeated "a*" case offers many ways
  // to split the text before failing for want of a "b".
  const Case cases[] = {
      {"", "", true},           {"", "a", false},          {"*", "", true},
      {"*", "anything", true},  {"main", "main", true},    {"main", "main2", false},
      {"main", "mai", false},   {"side-*", "side-", true}, {"side-*", "side", false},
      {"a*c", "abbbc", true},   {"a*c", "abbbcd", false},  {"*.test/*", "x.test/y", true},
      {"a*b*c", "aXbYbZc", true}, {"**", "x", true},       {"a*a*a*b", "aaaaaaaaaaaaaaa", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::matches_pattern(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

}  // namespace
