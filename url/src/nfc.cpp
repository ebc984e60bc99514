#include "nfc.hpp"

#include <algorithm>

#include "unicode_properties.hpp"

namespace url::detail {
namespace {

// Hangul syllables decompose and compose by arithmetic (Unicode ch. 3.12).
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

void decompose(char32_t c, std::u32string& out) {
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t index = c - kSBase;
    out.push_back(kLBase + index / kNCount);
    out.push_back(kVBase + (index % kNCount) / kTCount);
    if (index % kTCount != 0) out.push_back(kTBase + index % kTCount);
    return;
  }
  if (const auto full = canonical_decomposition(c)) {
    out.append(*full);
  } else {
    out.push_back(c);
  }
}

std::optional<char32_t> compose(char32_t first, char32_t second) {
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount) {
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  }
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
      second < kTBase + kTCount) {
    return first + (second - kTBase);
  }
  return primary_composite(first, second);
}

}  // namespace

std::u32string to_nfc(std::u32string_view text) {
  std::u32string decomposed;
  for (const char32_t c : text) decompose(c, decomposed);

  // Canonical ordering: each run of non-starters sorted by combining class,
  // stably.
  for (std::size_t i = 0; i < decomposed.size();) {
    if (combining_class(decomposed[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < decomposed.size() && combining_class(decomposed[end]) != 0) ++end;
    std::stable_sort(decomposed.begin() + static_cast<std::ptrdiff_t>(i), decomposed.begin() + static_cast<std::ptrdiff_t>(end),
                     [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); });
    i = end;
  }

  // Canonical composition.
  std::u32string out;
  std::optional<std::size_t> starter;
  int last_class = -1;  // class of the last character kept since the starter
  for (const char32_t c : decomposed) {
    const int cc = combining_class(c);
    if (starter && (last_class == -1 || last_class < cc)) {
      // Not blocked: nothing between the starter and c has a class of 0 or
      // one as high as c's.
      if (const auto composite = compose(out[*starter], c)) {
        out[*starter] = *composite;
        continue;
      }
    }
    out.push_back(c);
    if (cc == 0) {
      starter = out.size() - 1;
      last_class = -1;
    } else {
      last_class = cc;
    }
  }
  return out;
}

}  // namespace url::detail
