// The URL API's views of a parsed URL record.
#include "url/url.hpp"

#include "scheme.hpp"

namespace url {
namespace {

// `text` after one character; written out by hand because GCC 12 warns
// falsely (-Wrestrict) on "x" + std::string at -O3.
std::string prefixed(char first, std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  out.push_back(first);
  out.append(text);
  return out;
}

}  // namespace

std::string_view Url::scheme() const { return scheme_; }

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::username() const { return username_; }

std::string Url::password() const { return password_; }

bool Url::has_host() const { return host_.has_value(); }

std::string Url::hostname() const { return host_.value_or(std::string()); }

std::string Url::host() const {
  if (!host_) return {};
  if (!port_) return *host_;
  return *host_ + prefixed(':', std::to_string(*port_));
}

std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }

std::optional<std::uint16_t> Url::port_number() const { return port_; }

std::string Url::pathname() const {
  if (opaque_path_) return path_.empty() ? std::string() : path_.front();
  std::string out;
  for (const auto& segment : path_) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

std::string Url::search() const { return query_ && !query_->empty() ? prefixed('?', *query_) : std::string(); }

std::string Url::hash() const { return fragment_ && !fragment_->empty() ? prefixed('#', *fragment_) : std::string(); }

bool Url::is_special() const { return detail::is_special_scheme(scheme_); }

// NOLINTNEXTLINE(misc-no-recursion): one level at most; a blob URL's inner URL is http(s).
std::string Url::origin() const {
  if (scheme_ == "blob") {
    // A blob URL has the origin of the http(s) URL that its path spells.
    const auto inner = parse(pathname());
    if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) return inner->origin();
    return "null";
  }
  if (scheme_ == "file" || !is_special()) return "null";
  std::string out = protocol();
  out += "//";
  out += host();
  return out;
}

}  // namespace url
