/*
 * Walks JSON text with a single cursor, pos_, that every reading method advances. Values are
 * checked by recursive descent: skip_value handles nesting and passes strings, literals and
 * numbers to their own methods, while value and whole_number note where the cursor began and cut
 * out the text it passed. A failure leaves the cursor where reading stopped, so a caller should
 * give up on the reader after an error.
 */
#include "json_reader.hpp"

#include <cstdint>

namespace shell::json {
namespace {

// Expects a code point that is no surrogate, which string ensures beforehand. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, unsigned code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

constexpr unsigned kReplacement = 0xFFFD;

bool is_high_surrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

/// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8_sequence(std::string_view s) {
  // Needs at least one byte in s; string calls it only with the cursor inside the text.
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  unsigned min = 0;
  unsigned cp = 0;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; cp = b0 & 0x1F; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; cp = b0 & 0x0F; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The decoded value exposes what the byte patterns let through: E0 80 80 decodes to 0, below the
  // minimum of 0x800 for three bytes, and is refused as overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void Reader::skip_space() {
  while (pos_ < text_.size() &&
         (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
    ++pos_;
  }
}

std::unexpected<Error> Reader::error(std::string_view what) const {
  // Reports the cursor's place when the error is made, which can be just past the offending
  // character.
  return fail(std::string{what} + " at byte " + std::to_string(pos_));
}

bool Reader::consume(char c) {
  // The white space stays skipped even when the answer is false, so a failed consume can still
  // move the cursor.
  skip_space();
  if (pos_ < text_.size() && text_[pos_] == c) {
    ++pos_;
    return true;
  }
  return false;
}

Result<> Reader::expect(char c) {
  if (!consume(c)) return error(std::string{"expected '"} + c + "'");
  return {};
}

bool Reader::at_end() {
  skip_space();
  return pos_ == text_.size();
}

Result<unsigned> Reader::hex4() {
  // The cursor never passes the end of the text, so this subtraction cannot wrap.
  if (text_.size() - pos_ < 4) return error("truncated \\u escape");
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = text_[pos_++];
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
    else return error("bad \\u escape");
  }
  return value;
}

Result<std::string> Reader::string() {
  skip_space();
  if (pos_ >= text_.size() || text_[pos_] != '"') return error("expected a string");
  ++pos_;
  std::string out;
  while (true) {
    if (pos_ >= text_.size()) return error("unterminated string");
    // The cursor is on a whole character at each turn: a quote ends the string, a backslash starts
    // an escape, and anything else is copied as one complete UTF-8 sequence.
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return out;
    }
    if (static_cast<unsigned char>(c) < 0x20) return error("control character in a string");
    if (c != '\\') {
      const std::size_t length = utf8_sequence(text_.substr(pos_));
      if (length == 0) return error("invalid UTF-8");
      out.append(text_.substr(pos_, length));
      pos_ += length;
      continue;
    }
    if (++pos_ >= text_.size()) return error("unterminated string");
    const char escaped = text_[pos_++];
    switch (escaped) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto unit = hex4();
        if (!unit) return std::unexpected(unit.error());
        unsigned code_point = *unit;
        if (is_high_surrogate(code_point) && text_.substr(pos_, 2) == "\\u") {
          const std::size_t before = pos_;
          pos_ += 2;
          auto low = hex4();
          if (!low) return std::unexpected(low.error());
          if (is_low_surrogate(*low)) {
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
          } else {
            pos_ = before;  // the next escape stands on its own
          }
        }
        // JavaScript strings may hold lone surrogates; UTF-8 cannot.
        if (is_high_surrogate(code_point) || is_low_surrogate(code_point)) code_point = kReplacement;
        append_utf8(out, code_point);
        break;
      }
      default:
        return error("bad escape");
    }
  }
}

Result<> Reader::skip_literal(std::string_view word) {
  // Looks only at the word's own length: "truex" passes here and leaves the x for the caller's
  // next check to refuse.
  if (text_.substr(pos_, word.size()) != word) return error("unexpected character");
  pos_ += word.size();
  return {};
}

Result<> Reader::skip_number() {
  const auto digit = [this] { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; };
  if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
  if (!digit()) return error("bad number");
  // JSON allows no leading zeros, so a 0 ends the integer part. For "012" the cursor stops before
  // the 1, and whatever the caller expects next fails there.
  if (text_[pos_] == '0') {
    ++pos_;
  } else {
    while (digit()) ++pos_;
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    if (!digit()) return error("bad number");
    while (digit()) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (!digit()) return error("bad number");
    while (digit()) ++pos_;
  }
  return {};
}

// NOLINTNEXTLINE(misc-no-recursion): bounded by the reader's max_depth_, refused beyond it.
Result<> Reader::skip_value(int depth) {
  skip_space();
  if (pos_ >= text_.size()) return error("expected a value");
  const char c = text_[pos_];
  if (c == '{' || c == '[') {
    // Only objects and arrays count towards the limit. With a max_depth_ of 1, [1] passes at depth
    // 0, but the inner array of [[1]] arrives at depth 1 and is refused.
    if (depth >= max_depth_) return error("nested too deeply");
    const char close = c == '{' ? '}' : ']';
    ++pos_;
    // Handles an empty object or array here, because the loop requires an item on each turn. That
    // also refuses a trailing comma, as in [1,].
    if (consume(close)) return {};
    do {
      if (c == '{') {
        if (auto key = string(); !key) return std::unexpected(key.error());
        if (auto colon = expect(':'); !colon) return colon;
      }
      if (auto item = skip_value(depth + 1); !item) return item;
    } while (consume(','));
    return expect(close);
  }
  if (c == '"') {
    // The decoded text is thrown away; reading it still checks the escapes and the UTF-8.
    auto text = string();
    if (!text) return std::unexpected(text.error());
    return {};
  }
  if (c == 't') return skip_literal("true");
  if (c == 'f') return skip_literal("false");
  if (c == 'n') return skip_literal("null");
  // Any other character ends up here, so a stray one is reported as a bad number.
  return skip_number();
}

Result<std::string_view> Reader::value() {
  skip_space();
  // Taken after the white space, so the returned view begins at the value itself. It points into
  // the reader's text and is valid only as long as that text.
  const std::size_t start = pos_;
  if (auto skipped = skip_value(0); !skipped) return std::unexpected(skipped.error());
  return text_.substr(start, pos_ - start);
}

Result<std::uint64_t> Reader::whole_number(std::uint64_t max) {
  skip_space();
  const std::size_t start = pos_;
  if (auto skipped = skip_number(); !skipped) return std::unexpected(skipped.error());
  const std::string_view digits = text_.substr(start, pos_ - start);
  std::uint64_t value = 0;
  for (char c : digits) {
    // skip_number also accepts a sign, a fraction and an exponent; this refuses -1, 1.0 and 1e3
    // alike.
    if (c < '0' || c > '9') return fail("not a whole number: " + std::string{digits});
    // Tests before multiplying, so that value cannot overflow. With a max of 255 and value at 25,
    // a next digit 5 gives (255 - 5) / 10 = 25 and passes; a 6 gives 24 and is refused.
    if (value > (max - static_cast<std::uint64_t>(c - '0')) / 10) {
      return fail("number out of range: " + std::string{digits});
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace shell::json
