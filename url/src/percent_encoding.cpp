/*
 * Turns text or single code points into percent-encoded form and back. Both encoders ask in_set
 * whether a character must be escaped and write escapes through append_byte_escape, one for each
 * UTF-8 byte. No set contains "%", so escapes already in the input pass through unchanged, and
 * decoding does not always undo encoding.
 */
#include "percent_encoding.hpp"

#include <string_view>

#include "utf8.hpp"

namespace url::detail {
namespace {

// Whether the ASCII code point `c` is in `set`; non-ASCII is in every set.
bool in_set(char32_t c, EncodeSet set) {
  // Controls and 0x7F are in every set too, so the cast below sees only printable ASCII, 0x20 to
  // 0x7E.
  if (c < 0x20 || c > 0x7E) return true;
  const auto ascii = static_cast<char>(c);
  auto any_of = [ascii](std::string_view chars) { return chars.find(ascii) != std::string_view::npos; };
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      return any_of(" \"<>`");
    case EncodeSet::query:
      return any_of(" \"#<>");
    case EncodeSet::special_query:
      return any_of(" \"#<>'");
    case EncodeSet::path:
      return any_of(" \"#<>?^`{}");
    case EncodeSet::userinfo:
      return any_of(" \"#<>?^`{}/:;=@[\\]|");
  }
  return true;
}

void append_byte_escape(std::string& out, unsigned char byte) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void append_percent_encoded(std::string& out, char32_t c, EncodeSet set) {
  if (!in_set(c, set)) {
    out.push_back(static_cast<char>(c));
    return;
  }
  // U+00E9 becomes the bytes C3 A9 and so "%C3%A9".
  std::string bytes;
  append_utf8(bytes, c);
  for (const char byte : bytes) append_byte_escape(out, static_cast<unsigned char>(byte));
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // Every set holds all non-ASCII, so encoding byte by byte is exact.
    if (in_set(byte, set)) {
      append_byte_escape(out, byte);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound demands two characters after the "%", so a final "%4" is copied literally, as is
    // "%zz". Decoding is a single pass: "%2541" gives "%41". The result need not be valid UTF-8.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace url::detail
