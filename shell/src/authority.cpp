#include "shell/authority.hpp"

#include <algorithm>

namespace shell {
namespace {

bool any_matches(const std::vector<std::string>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns,
                             [text](const std::string& pattern) { return matches_pattern(pattern, text); });
}

bool entry_matches(const GrantEntry& entry, const Caller& caller) {
  if (entry.origin.kind == PageOrigin::Kind::local) {
    if (!caller.local) return false;
  } else if (caller.local || !matches_pattern(entry.origin.url_pattern, caller.url)) {
    return false;
  }
  return any_matches(entry.windows, caller.window) || any_matches(entry.webviews, caller.webview);
}

const std::vector<GrantEntry>* rows(const std::map<std::string, std::vector<GrantEntry>, std::less<>>& table,
                                    std::string_view command) {
  auto found = table.find(command);
  return found == table.end() ? nullptr : &found->second;
}

Result<> check_table(const Catalogue& catalogue, const CommandGrant& grant,
                     const std::map<std::string, std::vector<GrantEntry>, std::less<>>& table) {
  for (const auto& [command, entries] : table) {
    // A misspelt shell command would otherwise sit in the grant doing nothing.
    if (is_shell_command_name(command) && !catalogue.knows(command)) {
      return fail("the command grant names \"" + command + "\", which the shell does not know");
    }
    for (const GrantEntry& entry : entries) {
      if (entry.scope && !grant.command_scopes.contains(*entry.scope)) {
        return fail("the command grant gives \"" + command + "\" the scope " +
                    std::to_string(*entry.scope) + ", which it does not define");
      }
    }
  }
  return {};
}

}  // namespace

bool matches_pattern(std::string_view pattern, std::string_view text) {
  // Greedy matching that backtracks only to the most recent "*": linear
  // enough for hostile addresses, since each "*" is revisited at most once
  // per character of the text.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool is_shell_command_name(std::string_view name) {
  return name.find(kAreaSeparator) != std::string_view::npos;
}

Authority::Authority() : catalogue_(&Catalogue::shell()) {}

Result<Authority> Authority::make(const Catalogue& catalogue, CommandGrant grant) {
  if (auto checked = check_table(catalogue, grant, grant.allowed); !checked) {
    return std::unexpected(checked.error());
  }
  if (auto checked = check_table(catalogue, grant, grant.denied); !checked) {
    return std::unexpected(checked.error());
  }
  return Authority{catalogue, std::move(grant)};
}

Decision Authority::decide(std::string_view command, const Caller& caller) const {
  const bool shell_command = is_shell_command_name(command);
  // A name the shell does not know is refused, never reported as missing, so
  // that a page cannot probe which commands exist.
  if (shell_command && !catalogue_->knows(command)) return {};

  if (const auto* denials = rows(grant_.denied, command)) {
    if (std::ranges::any_of(*denials, [&](const GrantEntry& e) { return entry_matches(e, caller); })) {
      return {};
    }
  }
  // Local pages reach the application's own commands unless the grant asks
  // for them to be checked; remote pages always need an allowance.
  if (!shell_command && !grant_.check_app_commands && caller.local) {
    return {.allowed = true, .scopes = {}};
  }
  Decision decision;
  if (const auto* allowances = rows(grant_.allowed, command)) {
    for (const GrantEntry& entry : *allowances) {
      if (!entry_matches(entry, caller)) continue;
      decision.allowed = true;
      if (entry.scope) decision.scopes.push_back(grant_.command_scopes.at(*entry.scope));
    }
  }
  if (decision.allowed && shell_command) {
    const auto area = command.substr(0, command.find(kAreaSeparator));
    if (auto global = grant_.global_scopes.find(area); global != grant_.global_scopes.end()) {
      decision.scopes.push_back(global->second);
    }
  }
  return decision;
}

}  // namespace shell
