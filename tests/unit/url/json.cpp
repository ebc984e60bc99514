#include "json.hpp"

#include <fstream>
#include <sstream>

namespace test_json {
namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool document(Value& out) {
    if (!read_value(out)) return false;
    skip_space();
    return pos_ == text_.size();
  }

 private:
  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  }
  bool take(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool read_value(Value& out) {
    skip_space();
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '{') return read_object(out);
    if (c == '[') return read_array(out);
    if (c == '"') {
      out.kind = Value::Kind::string;
      return read_string(out.text);
    }
    if (take("null")) {
      out.kind = Value::Kind::null;
      return true;
    }
    if (take("true")) {
      out.kind = Value::Kind::boolean;
      out.boolean = true;
      return true;
    }
    if (take("false")) {
      out.kind = Value::Kind::boolean;
      return true;
    }
    return read_number(out);
  }

  bool read_number(Value& out) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos) ++pos_;
    if (start == pos_) return false;
    try {
      out.number = std::stod(std::string(text_.substr(start, pos_ - start)));
    } catch (...) {
      return false;
    }
    out.kind = Value::Kind::number;
    return true;
  }

  std::optional<unsigned> read_hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value *= 16;
      if (c >= '0' && c <= '9') value += static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') value += static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value += static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    return value;
  }

  bool read_string(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char escape = text_[pos_++];
      switch (escape) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          const auto unit = read_hex4();
          if (!unit) return false;
          char32_t c32 = *unit;
          if (*unit >= 0xD800 && *unit <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            const std::size_t saved = pos_;
            pos_ += 2;
            const auto low = read_hex4();
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
              c32 = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
            } else {
              pos_ = saved;
            }
          }
          if (c32 >= 0xD800 && c32 <= 0xDFFF) c32 = 0xFFFD;
          append_utf8(out, c32);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  bool read_array(Value& out) {
    ++pos_;
    out.kind = Value::Kind::array;
    skip_space();
    if (take("]")) return true;
    for (;;) {
      out.items.emplace_back();
      if (!read_value(out.items.back())) return false;
      skip_space();
      if (take("]")) return true;
      if (!take(",")) return false;
    }
  }

  bool read_object(Value& out) {
    ++pos_;
    out.kind = Value::Kind::object;
    skip_space();
    if (take("}")) return true;
    for (;;) {
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return false;
      out.members.emplace_back();
      auto& [key, value] = out.members.back();
      if (!read_string(key)) return false;
      skip_space();
      if (!take(":") || !read_value(value)) return false;
      skip_space();
      if (take("}")) return true;
      if (!take(",")) return false;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const Value* Value::find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

bool Value::flag(std::string_view key) const {
  const Value* member = find(key);
  return member && member->kind == Kind::boolean && member->boolean;
}

std::optional<Value> parse(std::string_view text) {
  Value value;
  if (!Reader(text).document(value)) return std::nullopt;
  return value;
}

std::optional<Value> parse_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  return parse(contents.str());
}

}  // namespace test_json
