// The command grant and the permission authority that decides every call
// arriving over the command channel.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/catalogue.hpp"
#include "shell/result.hpp"

namespace shell {

/// Which pages a grant entry names: the packaged content, or remote pages
/// whose address matches a pattern ("*" stands for any run of characters).
struct PageOrigin {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  /// For remote pages only: matched against the page's whole address.
  std::string url_pattern;
};

/// One row of the allowed or denied table. It names the callers it applies to;
/// a caller matches when its origin matches and its window label or its web
/// view label is listed ("*" patterns as for addresses). An entry that lists
/// no label matches nobody.
struct GrantEntry {
  PageOrigin origin;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  /// A key of the grant's command scopes, handed to the command when allowed.
  std::optional<std::uint64_t> scope;
};

/// Allow and deny lists that a command interprets for itself.
struct Scope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  friend bool operator==(const Scope&, const Scope&) = default;
};

/// Which calls pass: fixed by the application, complete before the shell runs.
struct CommandGrant {
  /// When on, application commands must pass the tables like shell commands;
  /// when off, local pages may call them freely.
  bool check_app_commands = false;
  /// Command name, as pages send it, to the entries that allow it.
  std::map<std::string, std::vector<GrantEntry>, std::less<>> allowed;
  /// The same form, for refusals; a matching denial wins over any allowance.
  std::map<std::string, std::vector<GrantEntry>, std::less<>> denied;
  std::map<std::uint64_t, Scope> command_scopes;
  /// Area name to the scope every allowed command of that area receives.
  std::map<std::string, Scope, std::less<>> global_scopes;
};

/// Who makes a call, as the engine (never the message) tells it.
struct Caller {
  std::string window;
  std::string webview;
  /// The calling page's address.
  std::string url;
  /// True when the page is served from the packaged content.
  bool local = false;
};

/// The authority's answer on one call.
struct Decision {
  bool allowed = false;
  /// For an allowed call: the scopes of the matching entries, then the area's
  /// global scope, if any.
  std::vector<Scope> scopes;
};

/// Decides calls by the shell's catalogue and one command grant. Immutable.
class Authority {
 public:
  /// The shell's catalogue with an empty grant: nothing is allowed.
  Authority();
  /// An authority over `grant`; fails when the grant names a shell command
  /// the catalogue does not know or a command scope it does not define.
  static Result<Authority> make(const Catalogue& catalogue, CommandGrant grant);

  /// Whether `command`, named exactly as the page sent it, may run for `caller`.
  Decision decide(std::string_view command, const Caller& caller) const;

  /// The grant the authority decides by.
  const CommandGrant& grant() const { return grant_; }
  /// The catalogue the authority decides by.
  const Catalogue& catalogue() const { return *catalogue_; }

 private:
  Authority(const Catalogue& catalogue, CommandGrant grant)
      : catalogue_(&catalogue), grant_(std::move(grant)) {}
  const Catalogue* catalogue_;
  CommandGrant grant_;
};

/// True when `name` has the form of a shell command ("<area>|<command>"),
/// whether or not the shell knows it; other names are application commands.
bool is_shell_command_name(std::string_view name);

/// True when `text` matches `pattern`, in which "*" stands for any run of
/// characters and every other character for itself.
bool matches_pattern(std::string_view pattern, std::string_view text);

}  // namespace shell
