// Semantic Versioning 2.0.0 (https://semver.org) version texts.
#pragma once

#include <compare>
#include <cstdint>
#include <shell/result.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace dromik {

/// A version by Semantic Versioning 2.0.0.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::vector<std::string> build;        // build metadata identifiers
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

/// Parses `text` as a whole SemVer 2.0.0 version, or says why it is not one.
shell::Result<SemanticVersion> parse_semantic_version(std::string_view text);

/// Orders two versions by precedence, as Semantic Versioning 2.0.0 does: by
/// major, minor and patch; then a pre-release before its release, and two
/// pre-releases identifier by identifier (numbers numerically and before any
/// alphanumeric identifier, alphanumeric ones in ASCII order; all before
/// equal, fewer identifiers first). Build metadata plays no part.
std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace dromik
