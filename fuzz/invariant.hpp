// The fuzz targets' one way to fail: name the invariant that broke, show the
// texts involved, and abort, so that libFuzzer reports the input and keeps it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fuzz {

/// `text` with bytes outside printable ASCII written as \xHH, in quotes.
inline std::string quoted(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  out.push_back('"');
  return out;
}

/// Reports the broken invariant `what` with the texts that show it, and aborts.
[[noreturn]] inline void broken(std::string_view what, std::initializer_list<std::string_view> texts = {}) {
  std::fprintf(stderr, "\ninvariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  for (const std::string_view text : texts) {
    std::fprintf(stderr, "  %s\n", quoted(text).c_str());
  }
  std::abort();
}

/// Aborts through broken() unless `holds`.
inline void require(bool holds, std::string_view what, std::initializer_list<std::string_view> texts = {}) {
  if (!holds) broken(what, texts);
}

}  // namespace fuzz
