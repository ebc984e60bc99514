/*
 * Answers both scheme queries by a linear scan of one small constant table. The comparison is
 * exact, so an upper-case scheme is not found.
 */
#include "scheme.hpp"

#include <array>
#include <utility>

namespace url::detail {
namespace {

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> port;
};

constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

const SpecialScheme* find(std::string_view scheme) {
  for (const auto& special : kSpecialSchemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) { return find(scheme) != nullptr; }

// An empty result means either file or a scheme outside the table; is_special_scheme tells the two
// apart.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  const SpecialScheme* special = find(scheme);
  return special ? special->port : std::nullopt;
}

}  // namespace url::detail
