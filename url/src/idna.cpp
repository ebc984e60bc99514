// Domain to ASCII: UTS #46 processing with the URL Standard's options
// (CheckHyphens=false, CheckBidi=true, CheckJoiners=true,
// UseSTD3ASCIIRules=false, Transitional_Processing=false,
// VerifyDnsLength=false), then the Standard's forbidden domain code points.
#include <algorithm>
#include <vector>

#include "host.hpp"
#include "nfc.hpp"
#include "punycode.hpp"
#include "unicode_properties.hpp"
#include "url/url.hpp"
#include "utf8.hpp"

namespace url {

using detail::BidiClass;
using detail::JoiningType;
using detail::tables::IdnaStatus;

namespace {

// The two zero-width joiners are invisible, so joiners_allowed accepts them only next to
// characters on which they have a visible effect.
constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kZwj = 0x200D;
// A canonical combining class, compared with what detail::combining_class returns.
constexpr std::uint8_t kVirama = 9;

// Returns std::unexpected, which converts to any std::expected whose error is a ParseError, so
// callers can return it directly.
std::unexpected<ParseError> failure(std::string text) { return std::unexpected(ParseError{std::move(text)}); }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// Accepts "XN--" as well as "xn--". The size test stands first, so the four index reads stay in
// range for short or empty labels.
template <class String>
bool starts_with_ace_prefix(const String& label) {
  return label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N') &&
         label[2] == '-' && label[3] == '-';
}

// Cuts at each dot and keeps empty labels: "a..b" gives "a", "" and "b", and an empty domain gives
// one empty label. There is thus one label more than there are dots, which lets to_ascii put the
// dots back exactly, a trailing one included.
template <class String>
std::vector<String> split_labels(const String& domain) {
  std::vector<String> labels(1);
  for (const auto c : domain) {
    if (c == '.') labels.emplace_back();
    else labels.back().push_back(c);
  }
  return labels;
}

// True for an empty text as well, so to_ascii copies empty labels through instead of giving them a
// Punycode prefix.
bool is_ascii(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// The Processing step "Map" of UTS #46.
std::u32string map(std::u32string_view domain) {
  // Built anew because an ignored code point vanishes and a mapping need not have the length of
  // what it replaces.
  std::u32string out;
  for (const char32_t c : domain) {
    const auto entry = detail::idna_entry(c);
    switch (entry.status) {
      case IdnaStatus::ignored:
        break;
      case IdnaStatus::mapped:
        out.append(entry.mapping);
        break;
      case IdnaStatus::valid:
      case IdnaStatus::deviation:  // kept: processing is not transitional
      case IdnaStatus::disallowed:  // refused by the validity criteria
        out.push_back(c);
        break;
    }
  }
  return out;
}

// CONTEXTJ rules of RFC 5892, appendix A.1 and A.2.
bool joiners_allowed(std::u32string_view label) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != kZwnj && label[i] != kZwj) continue;
    // A virama directly before permits either joiner, so this test has to precede both the refusal
    // of ZWJ and the search for joining letters.
    if (i > 0 && detail::combining_class(label[i - 1]) == kVirama) continue;
    if (label[i] == kZwj) return false;
    // ZWNJ between a left-joining and a right-joining letter, transparent
    // characters aside.
    std::size_t before = i;
    while (before > 0 && detail::joining_type(label[before - 1]) == JoiningType::T) --before;
    if (before == 0) return false;
    // The nearest non-transparent character stands at before - 1. Dual-joining letters (D) connect
    // on both sides, so they are accepted here and again on the right.
    const JoiningType left = detail::joining_type(label[before - 1]);
    if (left != JoiningType::L && left != JoiningType::D) return false;
    std::size_t after = i + 1;
    while (after < label.size() && detail::joining_type(label[after]) == JoiningType::T) ++after;
    // Only transparent characters follow, so there is no letter on the right for the ZWNJ to
    // separate.
    if (after == label.size()) return false;
    const JoiningType right = detail::joining_type(label[after]);
    if (right != JoiningType::R && right != JoiningType::D) return false;
  }
  return true;
}

// The six conditions of RFC 5893, section 2, for one non-empty label.
bool bidi_rule_holds(std::u32string_view label) {
  auto in = [](BidiClass b, std::initializer_list<BidiClass> set) { return std::find(set.begin(), set.end(), b) != set.end(); };
  // The first character fixes the direction of the whole label; one that is neither L, R nor AL,
  // such as a digit, fails at once. front() needs a non-empty label, which is why to_ascii skips
  // empty ones.
  const BidiClass first = detail::bidi_class(label.front());
  const bool rtl = first == BidiClass::R || first == BidiClass::AL;
  if (!rtl && first != BidiClass::L) return false;

  // Trailing nonspacing marks are stepped over, because the condition on the last character
  // applies to the one that carries them.
  std::size_t end = label.size();
  while (end > 0 && detail::bidi_class(label[end - 1]) == BidiClass::NSM) --end;
  if (end == 0) return false;
  const BidiClass last = detail::bidi_class(label[end - 1]);

  bool has_en = false;
  bool has_an = false;
  for (const char32_t c : label) {
    const BidiClass b = detail::bidi_class(c);
    has_en = has_en || b == BidiClass::EN;
    has_an = has_an || b == BidiClass::AN;
    if (rtl && !in(b, {BidiClass::R, BidiClass::AL, BidiClass::AN, BidiClass::EN, BidiClass::ES, BidiClass::CS,
                       BidiClass::ET, BidiClass::ON, BidiClass::BN, BidiClass::NSM})) {
      return false;
    }
    if (!rtl && !in(b, {BidiClass::L, BidiClass::EN, BidiClass::ES, BidiClass::CS, BidiClass::ET, BidiClass::ON,
                        BidiClass::BN, BidiClass::NSM})) {
      return false;
    }
  }
  // A right-to-left label may hold European or Arabic digits but not both. The left-to-right case
  // needs no such test, since its set in the loop above already leaves out AN.
  if (rtl) return in(last, {BidiClass::R, BidiClass::AL, BidiClass::EN, BidiClass::AN}) && !(has_en && has_an);
  return in(last, {BidiClass::L, BidiClass::EN});
}

// One right-to-left character in one label puts the whole domain under the bidi rule. A label such
// as "1a" is fine by itself but fails beside a Hebrew label, because it starts with a digit.
bool is_bidi_domain(const std::vector<std::u32string>& labels) {
  return std::any_of(labels.begin(), labels.end(), [](const std::u32string& label) {
    return std::any_of(label.begin(), label.end(), [](char32_t c) {
      const BidiClass b = detail::bidi_class(c);
      return b == BidiClass::R || b == BidiClass::AL || b == BidiClass::AN;
    });
  });
}

// The validity criteria of UTS #46, section 4.1, bidi aside.
std::optional<std::string> label_problem(std::u32string_view label) {
  // The domain was normalised before it was split, but text that came out of Punycode was not;
  // such a label is refused here, not repaired.
  if (detail::to_nfc(label) != label) return "a label is not in normalization form C";
  if (starts_with_ace_prefix(label)) return "a decoded label starts with \"xn--\"";
  // split_labels has used up the dots of the written text, so a dot found here came out of
  // Punycode.
  if (label.find('.') != std::u32string_view::npos) return "a decoded label contains a dot";
  if (!label.empty() && detail::is_mark(label.front())) return "a label starts with a combining mark";
  for (const char32_t c : label) {
    // Punycode can also carry code points that map would have replaced or dropped. They are
    // neither valid nor deviation, so they fail here.
    const auto status = detail::idna_entry(c).status;
    if (status != IdnaStatus::valid && status != IdnaStatus::deviation) return "the domain contains a disallowed code point";
  }
  if (!joiners_allowed(label)) return "a zero-width joiner stands where it is not allowed";
  return std::nullopt;
}

// UTS #46 ToASCII for the URL Standard; ASCII domains are only lower-cased.
std::expected<std::string, ParseError> to_ascii(std::string_view domain) {
  const bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    // An ASCII domain is only lower-cased: its ACE labels are taken as they
    // are written, even when they do not decode.
    std::string out(domain);
    std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
    return out;
  }

  const auto code_points = detail::decode_utf8(domain);
  if (!code_points) return failure("the host is not valid UTF-8");
  // The order matters: a mapping can itself yield a dot, as for the ideographic full stop U+3002,
  // so splitting before map would miss a label boundary.
  std::vector<std::u32string> labels = split_labels(detail::to_nfc(map(*code_points)));

  for (auto& label : labels) {
    if (starts_with_ace_prefix(label)) {
      if (!is_ascii(label)) return failure("an ACE label contains non-ASCII code points");
      const std::string encoded = detail::encode_utf8(std::u32string_view(label).substr(4));
      auto decoded = detail::punycode_decode(encoded);
      if (!decoded) return failure("an ACE label is not valid Punycode");
      // Punycode that hides nothing is refused: "xn--a-" decodes to plain "a".
      if (decoded->empty() || is_ascii(*decoded)) return failure("an ACE label does not encode non-ASCII text");
      label = std::move(*decoded);
    }
    if (auto problem = label_problem(label)) return failure(std::move(*problem));
  }
  // Checked after the loop, when every ACE label has been replaced by its decoded text and the
  // real directions are visible.
  if (is_bidi_domain(labels)) {
    for (const auto& label : labels) {
      if (!label.empty() && !bidi_rule_holds(label)) return failure("a label breaks the bidi rule for domain names");
    }
  }

  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) out.push_back('.');
    // Labels decoded above are encoded again here, so a label gives the same output whether it was
    // written in Unicode or in Punycode: "bücher" becomes "xn--bcher-kva".
    if (is_ascii(labels[i])) {
      out += detail::encode_utf8(labels[i]);
      continue;
    }
    const auto encoded = detail::punycode_encode(labels[i]);
    if (!encoded) return failure("a label is too long to encode");
    out += "xn--";
    out += *encoded;
  }
  return out;
}

}  // namespace

std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain) {
  auto ascii = to_ascii(domain);
  if (!ascii) return ascii;
  // A domain made up only of ignored code points, such as a lone soft hyphen, passes to_ascii and
  // ends up empty.
  if (ascii->empty()) return failure("the host is empty");
  // The check runs on the output because mapping can create a forbidden character, for example "%"
  // from a fullwidth percent sign.
  for (const char c : *ascii) {
    if (detail::is_forbidden_domain_char(c)) return failure("the host contains a forbidden code point");
  }
  return ascii;
}

}  // namespace url
