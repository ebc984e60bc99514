#include "unnamed_frame.hpp"

#include <algorithm>

#include "url/url.hpp"

namespace shell {
namespace {

bool printable_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c > ' ' && c < 0x7f; });
}

// The characters that WebKit's rule patterns give a meaning of their own.
bool special_in_pattern(char c) { return std::string_view{".*+?()[]{}|^$\\/"}.contains(c); }

}  // namespace

RefusedNavigation refused_navigation(std::string_view address) {
  const auto parsed = url::parse(address);
  if (!parsed) {
    return RefusedNavigation::refuse;
  }
  const std::string_view scheme = parsed->scheme();
  if (scheme == "about") {
    // "about:srcdoc" is a frame's own content and cannot be the top level's.
    // The top level reaches "about:blank" with no request and no response to
    // stop it at; a frame keeps the empty document it starts with.
    return parsed->pathname() == "srcdoc" ? RefusedNavigation::go_ahead
                                          : RefusedNavigation::refuse;
  }
  if (scheme == "http" || scheme == "https") {
    // The bar is a pattern made from the address, which the engine hands over
    // already serialised: printable ASCII of a bounded length.
    if (!printable_ascii(address) || address.size() > kMaxBarredAddress) {
      return RefusedNavigation::refuse;
    }
    return RefusedNavigation::go_ahead_in_frames;
  }
  // data: and blob: send nothing over the network, and the top level meets
  // their response. Any other scheme may end in an error page over the view
  // (one no handler takes) or is no page's to embed (file:, the shell's own).
  if (scheme == "data" || scheme == "blob") {
    return RefusedNavigation::go_ahead;
  }
  return RefusedNavigation::refuse;
}

std::string top_level_bars(const std::deque<std::string>& addresses) {
  std::string rules = "[";
  for (const std::string& address : addresses) {
    // The pattern is a prefix: whatever follows the address (a fragment, or
    // nothing) shares its scheme, host and port, and so is refused as well.
    const std::string_view barred = std::string_view{address}.substr(0, address.find('#'));
    std::string pattern = "^";
    for (const char c : barred) {
      if (special_in_pattern(c)) {
        pattern += "\\\\";  // a backslash, escaped once more for JSON
      } else if (c == '"') {
        pattern += '\\';
      }
      pattern += c;
    }
    if (rules.size() > 1) {
      rules += ',';
    }
    rules += R"({"trigger":{"url-filter":")" + pattern +
             R"(","url-filter-is-case-sensitive":true,"resource-type":["document"],)"
             R"("load-context":["top-frame"]},"action":{"type":"block"}})";
  }
  return rules + "]";
}

}  // namespace shell
