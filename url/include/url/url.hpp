// WHATWG URL Standard: the basic URL parser and the URL serialiser.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace url {

/// Why a text is not a URL; describes itself as text.
struct ParseError {
  std::string text;
};

/// A parsed URL record, as the Standard's basic URL parser produces it.
/// Accessors return the URL API's views of it (`protocol`, `host`, ...).
class Url {
 public:
  /// The whole serialisation, the `href` attribute.
  const std::string& href() const { return href_; }
  /// The scheme without ":", always ASCII lower case ("https").
  std::string_view scheme() const;
  /// The scheme followed by ":" ("https:"), the `protocol` attribute.
  std::string protocol() const;
  std::string username() const;
  std::string password() const;
  /// Whether the URL has a host (it may be the empty host of "file:").
  bool has_host() const;
  /// The serialised host, without port, the `hostname` attribute.
  std::string hostname() const;
  /// The serialised host and, when present, ":" and the port: `host`.
  std::string host() const;
  /// The port as decimal text, or "" when absent or the scheme's default.
  std::string port() const;
  std::optional<std::uint16_t> port_number() const;
  std::string pathname() const;
  std::string search() const;
  std::string hash() const;
  /// Whether the scheme is one of the Standard's special schemes.
  bool is_special() const;

  friend bool operator==(const Url&, const Url&) = default;

 private:
  friend class Parser;
  std::string href_;
  // Offsets into href_ of each component, filled by the parser.
  std::uint32_t scheme_end_ = 0;      // index of ":" after the scheme
  std::uint32_t username_end_ = 0;
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;
  std::uint32_t pathname_start_ = 0;
  std::uint32_t search_start_ = 0;    // npos-like sentinel when absent
  std::uint32_t hash_start_ = 0;
  std::optional<std::uint16_t> port_;
  bool has_host_ = false;
};

/// Parses `input` against an optional `base` by the basic URL parser.
std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

/// Domain to ASCII (UTS #46 with the Standard's flags, beStrict false): the
/// host's ASCII form, or an error when the domain is invalid.
std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain);

}  // namespace url
