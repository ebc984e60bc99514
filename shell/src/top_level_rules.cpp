#include "top_level_rules.hpp"

#include <algorithm>

namespace shell {
namespace {

// The characters that WebKit's rule patterns give a meaning of their own.
bool special_in_pattern(char c) { return std::string_view{".*+?()[]{}|^$\\/"}.contains(c); }

constexpr std::string_view kTopLevelDocuments =
    R"("resource-type":["document"],"load-context":["top-frame"])";

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) of an
// inserting operator+ on a temporary string.
std::string rule(std::string_view filter, std::string_view action) {
  std::string text = R"({"trigger":{"url-filter":")";
  text.append(filter);
  text.append(R"(","url-filter-is-case-sensitive":true,)");
  text.append(kTopLevelDocuments);
  text.append(R"(},"action":{"type":")");
  text.append(action);
  text.append(R"("}})");
  return text;
}

}  // namespace

TopLevelAllowance top_level_allowance(const url::Url& admitted) {
  return {std::string{admitted.scheme()}, admitted.hostname()};
}

bool allows(const TopLevelAllowances& allowances, const url::Url& address) {
  return address.has_host() &&
         std::ranges::find(allowances, top_level_allowance(address)) != allowances.end();
}

std::optional<std::string> rule_literal(std::string_view text) {
  std::string literal;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      return std::nullopt;
    }
    if (special_in_pattern(c)) {
      literal += "\\\\";  // the pattern's backslash, escaped for JSON
    }
    if (c == '\\' || c == '"') {
      literal += '\\';  // the character itself, escaped for JSON
    }
    literal += c;
  }
  return literal;
}

std::optional<std::string> top_level_rules(const TopLevelAllowances& allowances) {
  std::string rules = "[";
  rules.append(rule(".*", "block"));
  for (const TopLevelAllowance& allowance : allowances) {
    const auto scheme = rule_literal(allowance.scheme);
    const auto host = rule_literal(allowance.host);
    if (!scheme || !host || allowance.host.empty()) {
      return std::nullopt;
    }
    // The host is followed by a port or the path, and by nothing else: a user
    // name that spells the host ("https://host@elsewhere/") does not match.
    std::string pattern = "^";
    pattern.append(*scheme).append("://").append(*host).append("(:[0-9]+)?/");
    rules.append(",").append(rule(pattern, "ignore-previous-rules"));
  }
  rules.append("]");
  return rules;
}

}  // namespace shell
