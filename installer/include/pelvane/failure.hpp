// How the install flow fails: with one of its own texts or a system failure.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "pelvane/system.hpp"

namespace pelvane {

/// An installer failure carries a fixed text; a system failure the system's.
enum class FailureKind { installer, system };

/// Why the install flow ended early.
struct Failure {
  FailureKind kind = FailureKind::installer;
  /// The text shown below the failure heading.
  std::u16string text;
  /// For the replacement failure: the last denied attempt that led to it.
  std::optional<OsError> cause;
};

/// The outcome of the install flow or one of its steps.
using Outcome = std::expected<void, Failure>;

/// An installer failure with one of the fixed texts.
std::unexpected<Failure> installer_failure(std::u16string_view text,
                                           std::optional<OsError> cause = std::nullopt);

/// A system failure: what was attempted on which paths, and what the system said.
std::unexpected<Failure> system_failure(std::u16string_view operation, const OsError& error,
                                        std::u16string_view path,
                                        std::u16string_view second_path = {});

}  // namespace pelvane
