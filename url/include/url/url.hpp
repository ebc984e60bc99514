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
  /// The percent-encoded user name, the `username` attribute.
  std::string username() const;
  /// The percent-encoded password, the `password` attribute.
  std::string password() const;
  /// Whether the URL has a host (it may be the empty host of "file:").
  bool has_host() const;
  /// The serialised host, without port, the `hostname` attribute.
  std::string hostname() const;
  /// The serialised host and, when present, ":" and the port: `host`.
  std::string host() const;
  /// The port as decimal text, or "" when absent or the scheme's default.
  std::string port() const;
  /// The port, absent when not written or equal to the scheme's default.
  std::optional<std::uint16_t> port_number() const;
  /// The serialised path, the `pathname` attribute.
  std::string pathname() const;
  /// "?" and the query, or "" when the query is absent or empty: `search`.
  std::string search() const;
  /// "#" and the fragment, or "" when it is absent or empty: `hash`.
  std::string hash() const;
  /// The serialised origin, the `origin` attribute ("null" when opaque).
  std::string origin() const;
  /// Whether the scheme is one of the Standard's special schemes.
  bool is_special() const;
  /// Whether the path is opaque (as in "mailto:x" or "data:,x").
  bool has_opaque_path() const { return opaque_path_; }

  friend bool operator==(const Url&, const Url&) = default;

 private:
  friend class Parser;
  std::string href_;  // kept in step with the fields below by the parser
  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;  // serialised; brackets kept for IPv6
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  std::vector<std::string> path_;  // one segment when the path is opaque
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

/// Parses `input` against an optional `base` by the basic URL parser.
/// The input is UTF-8; input that is not valid UTF-8 is refused.
std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

/// Domain to ASCII (UTS #46 with the Standard's flags, beStrict false): the
/// host's ASCII form, or an error when the domain is invalid.
std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain);

}  // namespace url
