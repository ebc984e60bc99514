/*
 * Checks that pages get no commands, first on the grant itself and then on the authority built
 * into an assembled record. The second test walks the shell's whole catalogue and asks the
 * authority about each command for several callers, then sends a real command message to see the
 * refusal a page receives.
 */
#include <gtest/gtest.h>

#include <shell/command.hpp>
#include <string>

#include "command_grant.hpp"
#include "app_record.hpp"

namespace {

TEST(CommandGrant, IsEmpty) {
  const shell::CommandGrant grant = dromik::command_grant();
  EXPECT_FALSE(grant.check_app_commands);
  EXPECT_TRUE(grant.allowed.empty());
  EXPECT_TRUE(grant.denied.empty());
  EXPECT_TRUE(grant.command_scopes.empty());
  EXPECT_TRUE(grant.global_scopes.empty());
}

// The authority as the assembled context carries it into the shell.
TEST(CommandGrant, TheContextsAuthorityRefusesPagesEverything) {
  auto record = dromik::assemble_record("https://service.test", "0.1.0");
  ASSERT_TRUE(record) << record.error().text;
  const shell::Authority& authority = record->context.authority;
  EXPECT_TRUE(authority.grant().allowed.empty());
  // Compares addresses: the authority must refer to the shell's own catalogue object, not to an
  // equal one.
  EXPECT_EQ(&authority.catalogue(), &shell::Catalogue::shell());

  // The last field is false for pages of the service and true for the packaged launch page.
  const shell::Caller service_pages[] = {
      {"main", "main", "https://service.test/", false},
      {"main", "main", "https://service.test/dashboard/laser?bridge=installed", false},
      {"second", "second", "https://service.test/", false},
  };
  const shell::Caller launch_page{"probe", "probe", "app://localhost/index.html", true};
  for (const auto& area : shell::Catalogue::shell().areas()) {
    for (const auto command : area.commands) {
      const std::string name = std::string{area.name} + "|" + std::string{command};
      for (const auto& page : service_pages) EXPECT_FALSE(authority.decide(name, page).allowed) << name;
      EXPECT_FALSE(authority.decide(name, launch_page).allowed) << name;
    }
  }
  // One message fails in two ways: the ACL stops the service page, while for the launch page the
  // command is simply not found. Both replies carry callback 4 back.
  const std::string greet = R"({"cmd":"greet","callback":4,"payload":{}})";
  EXPECT_EQ(shell::handle_command_message(authority, service_pages[0], greet),
            R"({"callback":4,"ok":false,"error":"Command greet not allowed by ACL"})");
  EXPECT_EQ(shell::handle_command_message(authority, launch_page, greet),
            R"({"callback":4,"ok":false,"error":"Command greet not found"})");
}

}  // namespace
