// Unicode tables for domain to ASCII, generated at build time by
// tools/generate_unicode_tables.py; each table is sorted by code point.
#pragma once

#include <cstdint>
#include <span>

namespace url::detail::tables {

/// A code point's status in the UTS #46 mapping table, with the
/// UseSTD3ASCIIRules=false reading of the STD3 statuses already applied.
enum class IdnaStatus : std::uint8_t { valid, mapped, deviation, ignored, disallowed };

/// A run of the mapping table, from `first` up to the next run's first.
struct IdnaRange {
  char32_t first;
  IdnaStatus status;
  std::uint8_t mapping_length;
  std::uint16_t mapping_offset;  // into kIdnaMappings
};

/// A range of code points that share one property value.
struct PropertyRange {
  char32_t first;
  char32_t last;
  std::uint8_t value;
};

/// A code point's full canonical decomposition, in kDecompositionData.
struct Decomposition {
  char32_t code_point;
  std::uint16_t offset;
  std::uint8_t length;
};

/// A primary composite, sorted by its pair.
struct Composition {
  char32_t first;
  char32_t second;
  char32_t composite;
};

/// The UTS #46 mapping table and the code points that it maps to.
extern const std::span<const IdnaRange> kIdnaRanges;
extern const std::span<const char32_t> kIdnaMappings;
/// Non-zero canonical combining classes.
extern const std::span<const PropertyRange> kCombiningClass;
/// Bidi classes, values in the order of BidiClass.
extern const std::span<const PropertyRange> kBidiClass;
/// Joining types, values in the order of JoiningType.
extern const std::span<const PropertyRange> kJoiningType;
/// Code points of General_Category Mark.
extern const std::span<const PropertyRange> kMarks;
extern const std::span<const Decomposition> kDecompositions;
extern const std::span<const char32_t> kDecompositionData;
extern const std::span<const Composition> kCompositions;

}  // namespace url::detail::tables
