// Look-ups of the Unicode properties that domain to ASCII needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "unicode_tables.hpp"

namespace url::detail {

/// The bidi classes that RFC 5893 distinguishes; the rest are `other`.
enum class BidiClass : std::uint8_t { L, R, AL, EN, ES, ET, AN, CS, NSM, BN, ON, other };

/// Joining types (U when a code point has none).
enum class JoiningType : std::uint8_t { U, D, L, R, T, C };

/// A code point's UTS #46 status and, when mapped, what it maps to.
struct IdnaEntry {
  tables::IdnaStatus status;
  std::u32string_view mapping;
};

/// The mapping table's entry for `c`.
IdnaEntry idna_entry(char32_t c);
/// The canonical combining class of `c`.
std::uint8_t combining_class(char32_t c);
/// The bidi class of `c`.
BidiClass bidi_class(char32_t c);
/// The joining type of `c`.
JoiningType joining_type(char32_t c);
/// Whether `c` is of General_Category Mark.
bool is_mark(char32_t c);
/// The full canonical decomposition of `c` (Hangul aside), or nothing.
std::optional<std::u32string_view> canonical_decomposition(char32_t c);
/// The primary composite of `first` and `second`, Hangul aside, or nothing.
std::optional<char32_t> primary_composite(char32_t first, char32_t second);

}  // namespace url::detail
