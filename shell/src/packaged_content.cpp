/*
 * Maps a request path to a key, derives a content type from the key's extension, and merges script
 * hashes into a policy text. The steps share no state: content_type and is_html work on the
 * decoded key that key_for_path returns, not on the raw path. A path that cannot be decoded yields
 * nothing instead of a fallback key.
 */
#include "packaged_content.hpp"

#include <array>
#include <utility>
#include <vector>

namespace shell::packaged {
namespace {

constexpr std::string_view kIndexKey = "/index.html";

// Extensions here must be lower case: content_type folds only the key's letters, so an entry with
// a capital would never match.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kContentTypes{{
    {".html", "text/html"},
    {".htm", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".wasm", "application/wasm"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain"},
}};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> key_for_path(std::string_view path) {
  if (path.empty() || path == "/") {
    return std::string{kIndexKey};
  }
  if (!path.starts_with('/')) {
    return std::nullopt;
  }
  std::string key;
  key.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must lie inside the path: in "/a%4" the escape starts at index 2 and index 4
      // is past the end, so the path is refused.
      int high = i + 2 < path.size() ? hex_value(path[i + 1]) : -1;
      int low = i + 2 < path.size() ? hex_value(path[i + 2]) : -1;
      if (high < 0 || low < 0) {
        return std::nullopt;
      }
      // "%2F" gives 2 * 16 + 15 = 47, a slash. The result is not decoded again: "%2541" becomes
      // "%41".
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // A NUL cannot be part of a key, and would cut the text short further on.
    if (c == '\0') {
      return std::nullopt;
    }
    key.push_back(c);
  }
  return key;
}

std::string_view content_type(std::string_view key) {
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  // The dot must come after the last slash; in "/v1.2/readme" it belongs to a directory, so the
  // key has no extension.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const auto extension = key.substr(dot);
    for (const auto& [known, type] : kContentTypes) {
      if (extension.size() == known.size() &&
          std::equal(extension.begin(), extension.end(), known.begin(),
                     [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; })) {
        return type;
      }
    }
  }
  return "application/octet-stream";
}

bool is_html(std::string_view key) { return content_type(key) == "text/html"; }

std::string policy_header(std::string_view policy, std::span<const std::string> hashes) {
  if (hashes.empty()) {
    return std::string{policy};
  }
  std::vector<std::string> directives;
  std::string default_sources;
  bool has_script_src = false;
  std::size_t start = 0;
  while (start <= policy.size()) {
    auto end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string directive{trim(policy.substr(start, end - start))};
    start = end + 1;
    if (directive.empty()) continue;
    const auto name = std::string_view{directive}.substr(0, directive.find(' '));
    if (name == "default-src") {
      // The space after the name is kept, so this text can directly follow "script-src" below.
      default_sources = directive.substr(name.size());
    }
    if (name == "script-src") {
      has_script_src = true;
      // Appending may move the directive's buffer, which name points into, so name must not be
      // read after this.
      for (const auto& hash : hashes) directive += " " + hash;
    }
    directives.push_back(std::move(directive));
  }
  // Without script-src the page's scripts fall under default-src; a new
  // script-src must keep those sources, or adding a hash would narrow them.
  if (!has_script_src) {
    // With one hash H, "default-src 'self'; img-src *" becomes "default-src 'self'; img-src *;
    // script-src 'self' H".
    std::string directive = "script-src" + default_sources;
    for (const auto& hash : hashes) directive += " " + hash;
    directives.push_back(std::move(directive));
  }
  std::string header;
  for (const auto& directive : directives) {
    if (!header.empty()) header += "; ";
    header += directive;
  }
  return header;
}

}  // namespace shell::packaged
