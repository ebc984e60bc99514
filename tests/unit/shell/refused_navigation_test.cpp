#include "refused_navigation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace shell {
namespace {

const TopLevelAllowances kService = {{"https", "service.test"}};

TEST(RefusedNavigation, GoesAheadOnlyWhereTheTopLevelIsStoppedOnTheWay) {
  using enum RefusedNavigation;
  struct Case {
    const char* address;
    bool redirect;
    RefusedNavigation with_rules;     // a rule list allowing kService is in force
    RefusedNavigation without_rules;  // no rule list is in force
  };
  const Case cases[] = {
      // Network addresses the list blocks at the top level: frames load them,
      // whatever their text and length.
      {"https://elsewhere.test/page?x=1#top", false, go_ahead_barred, refuse},
      {"https://elsewhere.test/x?a\\bc\\t\\u0041\"", false, go_ahead_barred, refuse},
      {"https://elsewhere.test/?q=C:\\x", true, go_ahead_barred, refuse},
      {"http://service.test/", false, go_ahead_barred, refuse},
      {"https://service.test@elsewhere.test/", false, go_ahead_barred, refuse},
      {"https://service.test.elsewhere.test/", false, go_ahead_barred, refuse},
      {"https://elsewhere.test:25/", true, go_ahead_barred, refuse},
      // The list lets the service's host through, so what the filter refuses
      // there cannot rely on it.
      {"https://service.test/refused", false, refuse, refuse},
      {"https://SERVICE.test:8443/refused", false, refuse, refuse},
      // A frame's initial and srcdoc documents, local content: stopped at the
      // top level's response, failure or commit.
      {"about:srcdoc", false, go_ahead, go_ahead},
      {"about:srcdoc?x#y", false, go_ahead, go_ahead},
      {"about:blank", false, go_ahead, go_ahead},
      {"about:blank#x", false, go_ahead, go_ahead},
      {"data:text/html,<p>x</p>", false, go_ahead, go_ahead},
      {"data:text/html;base64,%%%", false, go_ahead, go_ahead},
      {"blob:https://service.test/0c1d", false, go_ahead, go_ahead},
      // A server never sends a page on to anything but the network.
      {"about:srcdoc", true, refuse, refuse},
      {"about:blank", true, refuse, refuse},
      {"data:text/html,<p>x</p>", true, refuse, refuse},
      {"javascript:alert(1)", true, refuse, refuse},
      {"file:///etc/hostname", true, refuse, refuse},
      // Anything else: no page's to embed, or an error page over the view.
      {"about:config", false, refuse, refuse},
      {"about:srcdoc/x", false, refuse, refuse},
      {"file:///etc/hostname", false, refuse, refuse},
      {"mailto:someone@service.test", false, refuse, refuse},
      {"report:done", false, refuse, refuse},
      {"app://localhost/index.html", false, refuse, refuse},
      // What cannot be checked is refused.
      {"https://exa mple.test/", false, refuse, refuse},
      {"", false, refuse, refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refused_navigation(c.address, c.redirect, kService), c.with_rules)
        << c.address << (c.redirect ? " (redirect)" : "");
    EXPECT_EQ(refused_navigation(c.address, c.redirect, std::nullopt), c.without_rules)
        << c.address << (c.redirect ? " (redirect)" : "") << ", no rules in force";
  }
}

TEST(RefusedNavigation, LongAddressesAreBarredLikeAnyOther) {
  const std::string address = "https://elsewhere.test/" + std::string(100'000, 'a');
  EXPECT_EQ(refused_navigation(address, false, kService), RefusedNavigation::go_ahead_barred);
}

TEST(RefusedNavigation, AnAllowanceBeingPutInForceCountsAsAllowed) {
  const TopLevelAllowances wanted = {{"https", "service.test"}, {"https", "partner.test"}};
  EXPECT_EQ(refused_navigation("https://partner.test/x", false, wanted),
            RefusedNavigation::refuse);
  EXPECT_EQ(refused_navigation("http://partner.test/x", false, wanted),
            RefusedNavigation::go_ahead_barred);
}

}  // namespace
}  // namespace shell
