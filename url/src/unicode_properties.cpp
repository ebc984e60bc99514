/*
 * Looks up code point properties by binary search in the sorted tables, so every lookup depends on
 * that order. Range tables are searched for the last range starting at or before the code point,
 * while decompositions and compositions need an exact key. Mappings and decompositions are
 * returned as views into the table data, not as copies.
 */
#include "unicode_properties.hpp"

#include <algorithm>

namespace url::detail {
namespace {

// upper_bound finds the first range that starts after `c`, so the one before it is the only
// candidate. The ranges may leave gaps, hence the check against `last`; a code point in a gap gets
// `fallback`.
std::uint8_t property(std::span<const tables::PropertyRange> table, char32_t c, std::uint8_t fallback) {
  const auto it = std::upper_bound(table.begin(), table.end(), c,
                                   [](char32_t value, const tables::PropertyRange& range) { return value < range.first; });
  if (it == table.begin()) return fallback;
  const auto& range = *(it - 1);
  return c <= range.last ? range.value : fallback;
}

}  // namespace

IdnaEntry idna_entry(char32_t c) {
  const auto table = tables::kIdnaRanges;
  const auto it = std::upper_bound(table.begin(), table.end(), c,
                                   [](char32_t value, const tables::IdnaRange& range) { return value < range.first; });
  if (it == table.begin()) return {tables::IdnaStatus::disallowed, {}};
  // No end check is needed here, as a run reaches to the start of the next one.
  const auto& range = *(it - 1);
  return {range.status, std::u32string_view(tables::kIdnaMappings.data() + range.mapping_offset, range.mapping_length)};
}

std::uint8_t combining_class(char32_t c) { return property(tables::kCombiningClass, c, 0); }

// Table values are cast straight to the enum, so the two orders must match; a code point in no
// range gets 0, which is L.
BidiClass bidi_class(char32_t c) { return static_cast<BidiClass>(property(tables::kBidiClass, c, 0)); }

JoiningType joining_type(char32_t c) { return static_cast<JoiningType>(property(tables::kJoiningType, c, 0)); }

bool is_mark(char32_t c) { return property(tables::kMarks, c, 0) != 0; }

std::optional<std::u32string_view> canonical_decomposition(char32_t c) {
  const auto table = tables::kDecompositions;
  const auto it = std::lower_bound(table.begin(), table.end(), c,
                                   [](const tables::Decomposition& d, char32_t value) { return d.code_point < value; });
  // lower_bound may stop at a later code point, so the key is compared again.
  if (it == table.end() || it->code_point != c) return std::nullopt;
  return std::u32string_view(tables::kDecompositionData.data() + it->offset, it->length);
}

std::optional<char32_t> primary_composite(char32_t first, char32_t second) {
  const auto table = tables::kCompositions;
  // Pairs compare by first, then second, which is the order the table must have.
  const auto it = std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                                   [](const tables::Composition& entry, const std::pair<char32_t, char32_t>& key) {
                                     return std::pair{entry.first, entry.second} < key;
                                   });
  if (it == table.end() || it->first != first || it->second != second) return std::nullopt;
  return it->composite;
}

}  // namespace url::detail
