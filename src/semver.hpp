// Semantic Versioning 2.0.0 (https://semver.org) version texts.
#pragma once

#include <string_view>

#include <shell/context.hpp>
#include <shell/result.hpp>

namespace dromik {

/// Parses `text` as a whole SemVer 2.0.0 version, or says why it is not one.
shell::Result<shell::SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace dromik
