/*
 * Reads IPv4 and IPv6 addresses from text into integers and writes them back in one canonical
 * form. ends_in_a_number and parse_ipv4 share the same splitting and number reading, the first to
 * tell whether a domain has to be an address, the second to work out its value. The IPv6 reader
 * walks the text once with a cursor and afterwards moves the pieces that follow "::" to the end.
 * The functions share no state, and the parsers report bad input as an empty optional.
 */
#include "ip_address.hpp"

#include <cstddef>
#include <vector>

namespace url::detail {
namespace {

// Large enough to tell every valid value from an invalid one, small enough
// never to overflow while digits are accumulated.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

// The parts are views into text and must not outlive it. There is always at least one, so callers
// may use back() unchecked; adjacent dots give empty parts.
std::vector<std::string_view> split_on_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

int digit_value(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // A digit too large for the radix counts as no digit: '8' gives -1 in octal and 'a' gives -1 in
  // decimal.
  return value < radix ? value : -1;
}

int hex_digit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The IPv4 number parser; values beyond 32 bits saturate at kSaturated.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Once the prefix is cut, nothing may be left: "0x" alone reads as 0. A lone "0" is too short
    // for either prefix and is read as decimal.
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    // value is at most 2^40 here, so even times 16 plus 15 it fits easily in 64 bits. Reading goes
    // on after saturation, so a bad digit late in a huge number is still found.
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  // One trailing dot is allowed, so "1.2.3.4." is judged by its "4". The empty domain has a single
  // empty part and is no number.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // All digits is enough, even when the number is malformed: "09" counts here although
  // parse_ipv4_number refuses it as octal.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  // Only the hex form can still succeed here: decimal was handled above and
  // octal is all digits too.
  return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  std::vector<std::string_view> parts = split_on_dots(text);
  // The size test keeps one part for an empty text, which then fails as an empty number. Empty
  // parts elsewhere fail the same way.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  // Every part but the last stands for exactly one byte.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last part fills all the bytes the others leave: with four parts the limit is 2^8, with two
  // 2^24, with one 2^32. A saturated number exceeds each of these.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    // "1.2" gives 2 + (1 << 24) = 16777218, which is 1.0.0.2.
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
  return out;
}

std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view text) {
  std::array<std::uint16_t, 8> address{};
  std::size_t piece = 0;
  // Index of the first piece after "::", empty until one is seen. A second "::" is refused because
  // the split of zeros between the two would be ambiguous.
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Reads past the end yield kEof, so the lookahead below needs no bounds checks.
  auto at = [&](std::size_t i) -> char32_t { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0xFFFFFFFF; };
  constexpr char32_t kEof = 0xFFFFFFFF;

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != kEof) {
    // All eight pieces are filled but text remains.
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && hex_digit(at(p)) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_digit(at(p)));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return std::nullopt;
      // The digits just read as hex belong to the first decimal number, so the cursor goes back to
      // read them again.
      p -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != kEof) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) ++p;
          else return std::nullopt;
        }
        if (at(p) < '0' || at(p) > '9') return std::nullopt;
        while (at(p) >= '0' && at(p) <= '9') {
          const unsigned number = static_cast<unsigned>(at(p) - '0');
          // A zero followed by another digit is refused, so "01" is no valid number here, unlike
          // in parse_ipv4.
          if (!ipv4_piece) ipv4_piece = number;
          else if (*ipv4_piece == 0) return std::nullopt;
          else ipv4_piece = *ipv4_piece * 10 + number;
          if (*ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two decimal numbers share a piece, the first in the high byte: "1.2" becomes 0x0102.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon must be followed by something; "1:" fails here.
      if (at(p) == kEof) return std::nullopt;
    } else if (at(p) != kEof) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  if (compress) {
    // Pieces after "::" were stored right behind it and now move to the end, last one first. In
    // "1::2" the 2 sits at index 2 with compress 2 and piece 3, so one swap takes it to index 7
    // and leaves zeros between.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces is written as "::".
  std::optional<std::size_t> compress;
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t run = 0;
    while (i + run < 8 && address[i + run] == 0) ++run;
    if (run > best_length) {
      best_length = run;
      compress = i;
    }
    // Jumps over the whole run, so that its tail is not measured again as a shorter run.
    i += run == 0 ? 1 : run;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // The piece before has already written one colon, so one more completes the "::"; only at
      // the very start are both needed.
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    unsigned value = address[i];
    do {
      piece.insert(piece.begin(), kHex[value & 0xF]);
      value >>= 4;
    } while (value != 0);
    out += piece;
    if (i != 7) out.push_back(':');
  }
  return out;
}

}  // namespace url::detail
