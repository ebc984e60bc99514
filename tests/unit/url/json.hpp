// A small JSON reader for the conformance tables: enough of RFC 8259 for
// test data, with lone UTF-16 surrogates read as U+FFFD, as a browser
// turns them into a USV string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_json {

struct Member;

/// One JSON value; only the member of its kind is meaningful.
struct Value {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::vector<Member> members;

  bool is_null() const { return kind == Kind::null; }
  bool is_string() const { return kind == Kind::string; }
  bool is_object() const { return kind == Kind::object; }
  /// The text of a string value.
  const std::string& string() const { return text; }
  /// The member `key` of an object, or nullptr when absent.
  const Value* find(std::string_view key) const;
  /// Whether the member `key` is the boolean true.
  bool flag(std::string_view key) const;
};

/// One member of an object. A named structure rather than a std::pair, whose
/// constructibility checks clang cannot settle while Value is incomplete.
struct Member {
  std::string key;
  Value value;
};

/// Parses a whole document; nothing on malformed JSON.
std::optional<Value> parse(std::string_view text);

/// Reads and parses a file; nothing when it is absent or malformed.
std::optional<Value> parse_file(const std::string& path);

}  // namespace test_json
