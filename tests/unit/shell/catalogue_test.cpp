/*
 * Pins down the catalogue that grants are checked against. One test walks the areas and checks
 * that the permissions follow from the commands by position and by name. The other checks that
 * lookups take exact names, with no trimming, case folding or partial matches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "shell/catalogue.hpp"

namespace {

using shell::Catalogue;

TEST(Catalogue, HasTheNineAreasEachWithAnAllowAndADenyPerCommand) {
  std::set<std::string> names;
  for (const auto& area : Catalogue::shell().areas()) {
    names.emplace(area.name);
    ASSERT_FALSE(area.commands.empty()) << area.name;
    // The indexing below relies on this count, so a mismatch has to end the test here.
    ASSERT_EQ(area.permissions.size(), area.commands.size() * 2) << area.name;
    for (std::size_t i = 0; i < area.commands.size(); ++i) {
      // Permissions come in pairs: the command at index 3 owns entries 6 (allow) and 7 (deny).
      // Identifiers use hyphens, as in "window:allow-set-title", while the command field keeps the
      // underscore of "window|set_title".
      std::string kebab{area.commands[i]};
      std::ranges::replace(kebab, '_', '-');
      const std::string full = std::string{area.name} + "|" + std::string{area.commands[i]};
      const auto& allow = area.permissions[2 * i];
      const auto& deny = area.permissions[2 * i + 1];
      EXPECT_EQ(allow.identifier, std::string{area.name} + ":allow-" + kebab);
      EXPECT_EQ(deny.identifier, std::string{area.name} + ":deny-" + kebab);
      EXPECT_EQ(allow.command, full);
      EXPECT_EQ(deny.command, full);
      EXPECT_TRUE(allow.allows);
      EXPECT_FALSE(deny.allows);
    }
    // A default set grants only what the area defines, and never a denial.
    for (const auto& id : area.default_set) {
      EXPECT_TRUE(std::ranges::any_of(area.permissions, [&](const auto& p) {
        return p.allows && p.identifier == id;
      })) << id;
    }
  }
  // The set compares names without regard to the order of the areas.
  EXPECT_EQ(names, (std::set<std::string>{"app", "event", "image", "menu", "path", "resources",
                                          "tray", "webview", "window"}));
}

TEST(Catalogue, KnowsOnlyWholeAreaAndCommandNames) {
  const auto& catalogue = Catalogue::shell();
  struct Case {
    const char* name;
    bool known;
  };
  const Case cases[] = {
      {"window|set_title", true},
      {"window|start_dragging", true},
      {"window|internal_toggle_maximize", true},
      {"event|listen", true},
      {"resources|close", true},
      {"window|", false},
      {"|set_title", false},
      {"|", false},
      {"window|set_title|", false},
      {"window||set_title", false},
      {"Window|set_title", false},
      {"window|set_title ", false},
      {"window|set-title", false},
      {"set_title", false},
      {"nowhere|set_title", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(catalogue.knows(c.name), c.known) << c.name;
  EXPECT_EQ(catalogue.area("tray")->name, "tray");
  // An unknown area gives a null pointer, so callers must test the result before using it.
  EXPECT_EQ(catalogue.area("trays"), nullptr);
}

}  // namespace
