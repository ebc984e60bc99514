#include "pelvane/bridge_url.hpp"

#include <algorithm>

#include "pelvane/limits.hpp"

namespace pelvane {

bool is_bridge_url(std::string_view text) {
  if (text.size() < kBridgeUrlPrefix.size() || text.size() > kMaxBridgeUrlBytes) return false;
  bool scheme_matches = std::equal(kBridgeUrlPrefix.begin(), kBridgeUrlPrefix.end(), text.begin(),
                                   [](char want, char got) {
                                     if (got >= 'A' && got <= 'Z') got = static_cast<char>(got - 'A' + 'a');
                                     return want == got;
                                   });
  return scheme_matches &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

}  // namespace pelvane
