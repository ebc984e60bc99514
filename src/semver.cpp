#include "semver.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace dromik {
namespace {

// Joins the parts of an error message (appending, which also keeps g++ 12's
// -Wrestrict quiet where chains of "text" + std::string set it off).
std::string message(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

bool all_digits(std::string_view s) { return std::ranges::all_of(s, is_digit); }

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// A numeric identifier: "0", or digits with no leading zero.
shell::Result<std::uint64_t> parse_number(std::string_view s, std::string_view what) {
  if (s.empty()) return shell::fail(message({"the ", what, " version is empty"}));
  if (!all_digits(s)) {
    return shell::fail(message({"the ", what, " version \"", s, "\" is not a number"}));
  }
  if (s.size() > 1 && s.front() == '0') {
    return shell::fail(message({"the ", what, " version \"", s, "\" has a leading zero"}));
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc{} || end != s.data() + s.size()) {
    return shell::fail(message({"the ", what, " version \"", s, "\" is too large"}));
  }
  return value;
}

// Dot-separated identifiers of the pre-release or build part. Numeric
// pre-release identifiers order versions, so they take no leading zero;
// build metadata does not order anything and may have them.
shell::Result<std::vector<std::string>> parse_identifiers(std::string_view s,
                                                          std::string_view what,
                                                          bool numeric_without_leading_zero) {
  std::vector<std::string> identifiers;
  for (std::string_view id : split_dots(s)) {
    if (id.empty()) return shell::fail(message({"the ", what, " has an empty identifier"}));
    for (char c : id) {
      if (!is_identifier_char(c)) {
        return shell::fail(message({"the ", what, " identifier \"", id,
                                    "\" holds a character other than 0-9, A-Z, a-z and -"}));
      }
    }
    if (numeric_without_leading_zero && id.size() > 1 && id.front() == '0' && all_digits(id)) {
      return shell::fail(message({"the ", what, " identifier \"", id, "\" has a leading zero"}));
    }
    identifiers.emplace_back(id);
  }
  return identifiers;
}

shell::Result<SemanticVersion> parse(std::string_view text) {
  SemanticVersion version;

  // The build part runs from the first "+" to the end; a "-" before it starts
  // the pre-release part ("-" may recur inside identifiers, "+" may not).
  std::string_view rest = text;
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    auto build = parse_identifiers(rest.substr(plus + 1), "build metadata", false);
    if (!build) return std::unexpected(std::move(build.error()));
    version.build = *std::move(build);
    rest = rest.substr(0, plus);
  }
  if (const std::size_t minus = rest.find('-'); minus != std::string_view::npos) {
    auto pre = parse_identifiers(rest.substr(minus + 1), "pre-release", true);
    if (!pre) return std::unexpected(std::move(pre.error()));
    version.pre_release = *std::move(pre);
    rest = rest.substr(0, minus);
  }

  const std::vector<std::string_view> core = split_dots(rest);
  if (core.size() != 3) return shell::fail("expected major.minor.patch");
  auto major = parse_number(core[0], "major");
  if (!major) return std::unexpected(std::move(major.error()));
  auto minor = parse_number(core[1], "minor");
  if (!minor) return std::unexpected(std::move(minor.error()));
  auto patch = parse_number(core[2], "patch");
  if (!patch) return std::unexpected(std::move(patch.error()));
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

// One pre-release identifier against another; a numeric one never has a
// leading zero, so the longer number is the larger.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  if (a_numeric && a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b) {
  if (const auto core = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      std::is_neq(core)) {
    return core;
  }
  if (a.pre_release.empty() || b.pre_release.empty()) {
    return a.pre_release.empty() <=> b.pre_release.empty();
  }
  const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto order = compare_identifier(a.pre_release[i], b.pre_release[i]); std::is_neq(order)) return order;
  }
  return a.pre_release.size() <=> b.pre_release.size();
}

shell::Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  auto version = parse(text);
  if (!version) {
    return shell::fail(message({"\"", text, "\" is not a Semantic Versioning 2.0.0 version: ",
                                version.error().text}));
  }
  return version;
}

}  // namespace dromik
