/*
 * Tests a candidate URL's length first, then its scheme, then every character.
 */
#include "pelvane/bridge_url.hpp"

#include <algorithm>

#include "ascii.hpp"
#include "pelvane/limits.hpp"

namespace pelvane {

bool is_bridge_url(std::string_view text) {
  // A bare "dromik-bridge:" passes, and so does a text of exactly 2048 bytes.
  if (text.size() < kBridgeUrlPrefix.size() || text.size() > kMaxBridgeUrlBytes) return false;
  return ascii_lower(text.substr(0, kBridgeUrlPrefix.size())) == kBridgeUrlPrefix &&
         std::all_of(text.begin(), text.end(), [](char c) { return is_visible(c); });
}

}  // namespace pelvane
