// The basic URL parser's state machine, without state override (this
// library has no setters).
#include <algorithm>
#include <string>
#include <string_view>

#include "host.hpp"
#include "percent_encoding.hpp"
#include "scheme.hpp"
#include "url/url.hpp"
#include "utf8.hpp"

namespace url {

using detail::append_percent_encoded;
using detail::EncodeSet;

namespace {

// Lies above U+10FFFF, so no decoded code point can be mistaken for the end of input.
constexpr char32_t kEof = 0xFFFFFFFF;

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
char32_t ascii_lower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(static_cast<unsigned char>(x)) == ascii_lower(static_cast<unsigned char>(y));
         });
}

// A dot may also be written as a percent escape, in either case, so "%2E" steps through the path
// exactly as "." does.
bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// Accepts "C|" as well as "C:". The path state rewrites the bar to a colon, and the normalised
// form below accepts only the colon.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

// Whether the code points from `pos` on start with a Windows drive letter.
bool starts_with_windows_drive_letter(std::u32string_view input, std::size_t pos) {
  // The first test keeps the unsigned subtraction from wrapping around.
  if (pos > input.size() || input.size() - pos < 2) return false;
  const char32_t first = input[pos];
  const char32_t second = input[pos + 1];
  if (!is_ascii_alpha(first) || (second != ':' && second != '|')) return false;
  // The letter must be the whole rest or end at a delimiter: "C:" and "C|/x" match, "C:x" does
  // not.
  if (input.size() - pos == 2) return true;
  const char32_t third = input[pos + 2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Leading and trailing C0 controls and spaces go, then every tab and newline.
std::u32string preprocess(std::u32string_view input) {
  while (!input.empty() && input.front() <= 0x20) input.remove_prefix(1);
  while (!input.empty() && input.back() <= 0x20) input.remove_suffix(1);
  // Tabs and newlines go from the middle of the text too, so the state machine never meets them,
  // and its positions count code points of the cleaned text.
  std::u32string out;
  out.reserve(input.size());
  for (const char32_t c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), one for each code point. The
// authority state needs this to turn the length of buffer_ into a distance in input_.
std::size_t count_code_points(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

enum class State {
  scheme_start, scheme, no_scheme, special_relative_or_authority, path_or_authority, relative,
  relative_slash, special_authority_slashes, special_authority_ignore_slashes, authority, host,
  port, file, file_slash, file_host, path_start, path, opaque_path, query, fragment,
};

}  // namespace

/// Runs the state machine over one preprocessed input.
class Parser {
 public:
  // base may be null. It is kept as a pointer, so the base URL has to stay alive until run has
  // returned.
  Parser(std::u32string input, const Url* base) : input_(std::move(input)), base_(base) {}

  // To be called once per object, since it moves the finished URL out and leaves the working state
  // used up.
  std::expected<Url, ParseError> run();

 private:
  static std::unexpected<ParseError> failure(std::string text) { return std::unexpected(ParseError{std::move(text)}); }

  // Looks at the scheme stored so far, so a state that inherits the base's scheme must copy it
  // before asking.
  bool special() const { return detail::is_special_scheme(url_.scheme_); }
  // Looks one code point beyond the current one; false at the end of the input.
  bool remaining_starts_with(char32_t c) const { return pointer_ + 1 < input_.size() && input_[pointer_ + 1] == c; }
  void shorten_path();
  // Sets an empty query, not an absent one, so that a bare "?" survives serialisation.
  // start_fragment does the same for "#".
  void start_query() { url_.query_ = ""; state_ = State::query; }
  void start_fragment() { url_.fragment_ = ""; state_ = State::fragment; }
  void copy_authority_from_base();
  std::string serialize() const;

  std::u32string input_;
  const Url* base_;
  Url url_;
  State state_ = State::scheme_start;
  // UTF-8 text of the component being read. A state clears it before handing over, except where a
  // drive letter passes from file_host to path.
  std::string buffer_;
  // Set at the first "@" of the authority; a later "@" then belongs to the credentials.
  bool at_sign_seen_ = false;
  // While set, a colon is part of an IPv6 address and does not start the port.
  bool inside_brackets_ = false;
  // Set at the first colon of the credentials. It outlives a single "@", so text after a further
  // "@" still goes to the password.
  bool password_token_seen_ = false;
  // A signed position: some steps move back to one before the start.
  std::ptrdiff_t position_ = 0;
  // Copy of position_ taken at the start of each round. Lookahead uses it, so it still refers to
  // the current code point after position_ has been moved.
  std::size_t pointer_ = 0;
};

void Parser::shorten_path() {
  auto& path = url_.path_;
  // A file path never climbs above its drive: from "/C:" a ".." leads to "/C:" again.
  if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
  if (!path.empty()) path.pop_back();
}

void Parser::copy_authority_from_base() {
  url_.username_ = base_->username_;
  url_.password_ = base_->password_;
  url_.host_ = base_->host_;
  url_.port_ = base_->port_;
}

std::expected<Url, ParseError> Parser::run() {
  for (position_ = 0;; ++position_) {
    // position_ is never negative here: steps that set it to -1 rely on the increment that comes
    // before the next round.
    pointer_ = static_cast<std::size_t>(position_);
    const char32_t c = pointer_ < input_.size() ? input_[pointer_] : kEof;
    // "Decrease pointer by 1": the loop's increment then revisits c.
    auto reconsume = [this] { --position_; };

    switch (state_) {
      case State::scheme_start:
        if (is_ascii_alpha(c)) {
          buffer_.push_back(static_cast<char>(ascii_lower(c)));
          state_ = State::scheme;
        } else {
          state_ = State::no_scheme;
          reconsume();
        }
        break;

      case State::scheme:
        if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer_.push_back(static_cast<char>(ascii_lower(c)));
        } else if (c == ':') {
          url_.scheme_ = std::move(buffer_);
          buffer_.clear();
          if (url_.scheme_ == "file") {
            state_ = State::file;
          } else if (special() && base_ && base_->scheme_ == url_.scheme_) {
            state_ = State::special_relative_or_authority;
          } else if (special()) {
            state_ = State::special_authority_slashes;
          } else if (remaining_starts_with('/')) {
            state_ = State::path_or_authority;
            // Steps over the slash just seen, so path_or_authority starts on what follows it and a
            // second slash there means an authority.
            ++position_;
          } else {
            // No slash after the colon, as in "mailto:x": the path is a single string, kept in
            // path_[0], and is never split into segments.
            url_.opaque_path_ = true;
            url_.path_.assign(1, std::string());
            state_ = State::opaque_path;
          }
        } else {
          // Not a scheme after all: start over without one.
          buffer_.clear();
          state_ = State::no_scheme;
          // The increment brings this back to 0, so the text is read again from the first
          // character: "a/b" looks like a scheme until the slash.
          position_ = -1;
        }
        break;

      case State::no_scheme:
        // Against a base with an opaque path only a fragment can be resolved, since there are no
        // segments to replace.
        if (!base_ || (base_->opaque_path_ && c != '#')) {
          return failure("a relative URL needs a base URL that can hold it");
        }
        if (base_->opaque_path_ && c == '#') {
          url_.scheme_ = base_->scheme_;
          url_.opaque_path_ = true;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          start_fragment();
        } else if (base_->scheme_ != "file") {
          state_ = State::relative;
          reconsume();
        } else {
          state_ = State::file;
          reconsume();
        }
        break;

      case State::special_relative_or_authority:
        if (c == '/' && remaining_starts_with('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++position_;
        } else {
          state_ = State::relative;
          reconsume();
        }
        break;

      case State::path_or_authority:
        if (c == '/') {
          state_ = State::authority;
        } else {
          state_ = State::path;
          reconsume();
        }
        break;

      case State::relative:
        // Has to come before special() is asked below, which decides whether a backslash counts as
        // a slash.
        url_.scheme_ = base_->scheme_;
        if (c == '/' || (special() && c == '\\')) {
          state_ = State::relative_slash;
        } else {
          copy_authority_from_base();
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (c == '?') {
            start_query();
          } else if (c == '#') {
            start_fragment();
          } else if (c != kEof) {
            url_.query_.reset();
            shorten_path();
            state_ = State::path;
            reconsume();
          }
        }
        break;

      case State::relative_slash:
        if (special() && (c == '/' || c == '\\')) {
          state_ = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          state_ = State::authority;
        } else {
          // A single slash keeps the base's host but not its path, which stays empty for the path
          // state to fill.
          copy_authority_from_base();
          state_ = State::path;
          reconsume();
        }
        break;

      case State::special_authority_slashes:
        state_ = State::special_authority_ignore_slashes;
        if (c == '/' && remaining_starts_with('/')) {
          ++position_;
        } else {
          reconsume();
        }
        break;

      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state_ = State::authority;
          reconsume();
        }
        break;

      case State::authority:
        if (c == '@') {
          // The previous "@" was part of the credentials after all, so it is put back in encoded
          // form. In "a@b@c" the first "@" stores "a" and the second adds "%40b", which leaves the
          // username "a%40b" and the host "c".
          if (at_sign_seen_) buffer_.insert(0, "%40");
          at_sign_seen_ = true;
          const auto code_points = detail::decode_utf8(buffer_).value_or(std::u32string());
          for (const char32_t cp : code_points) {
            // Only the first colon separates username from password; later ones are encoded into
            // the password.
            if (cp == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password_ : url_.username_, cp, EncodeSet::userinfo);
          }
          buffer_.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (at_sign_seen_ && buffer_.empty()) return failure("the URL has credentials but no host");
          // What was collected since the last "@" is the host and port, so the machine goes back
          // to read it again. With "host" in buffer_ it moves back 5, and the increment then lands
          // on "h".
          position_ -= static_cast<std::ptrdiff_t>(count_code_points(buffer_) + 1);
          buffer_.clear();
          state_ = State::host;
        } else {
          detail::append_utf8(buffer_, c);
        }
        break;

      case State::host:
        if (c == ':' && !inside_brackets_) {
          if (buffer_.empty()) return failure("the URL has a port but no host");
          // For schemes that are not special the host is parsed as opaque, not as a domain or IPv4
          // address.
          auto host = detail::parse_host(buffer_, !special());
          if (!host) return std::unexpected(host.error());
          url_.host_ = std::move(*host);
          buffer_.clear();
          state_ = State::port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          // The delimiter is left for path_start, which has to tell "/" from "?" and "#".
          reconsume();
          // Only special URLs must have a host here; for other schemes an empty one is passed on
          // to parse_host.
          if (special() && buffer_.empty()) return failure("the URL has no host");
          auto host = detail::parse_host(buffer_, !special());
          if (!host) return std::unexpected(host.error());
          url_.host_ = std::move(*host);
          buffer_.clear();
          state_ = State::path_start;
        } else {
          if (c == '[') inside_brackets_ = true;
          if (c == ']') inside_brackets_ = false;
          detail::append_utf8(buffer_, c);
        }
        break;

      case State::port:
        if (is_ascii_digit(c)) {
          buffer_.push_back(static_cast<char>(c));
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (!buffer_.empty()) {
            unsigned long port = 0;
            for (const char digit : buffer_) {
              port = port * 10 + static_cast<unsigned long>(digit - '0');
              // Checked after each digit, so that a long row of digits cannot overflow. Leading
              // zeros do no harm: "0080" is 80.
              if (port > 65535) return failure("the port is out of range");
            }
            const auto default_port = detail::default_port(url_.scheme_);
            if (default_port && *default_port == port) {
              url_.port_.reset();
            } else {
              url_.port_ = static_cast<std::uint16_t>(port);
            }
            buffer_.clear();
          }
          state_ = State::path_start;
          reconsume();
        } else {
          return failure("the port is not a number");
        }
        break;

      case State::file:
        url_.scheme_ = "file";
        url_.host_ = "";
        if (c == '/' || c == '\\') {
          state_ = State::file_slash;
        } else if (base_ && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (c == '?') {
            start_query();
          } else if (c == '#') {
            start_fragment();
          } else if (c != kEof) {
            url_.query_.reset();
            // A drive letter in the input starts a path of its own, so the base's path is dropped
            // completely, not just its last segment.
            if (!starts_with_windows_drive_letter(input_, pointer_)) {
              shorten_path();
            } else {
              url_.path_.clear();
            }
            state_ = State::path;
            reconsume();
          }
        } else {
          state_ = State::path;
          reconsume();
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          state_ = State::file_host;
        } else {
          if (base_ && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            if (!starts_with_windows_drive_letter(input_, pointer_) && !base_->path_.empty() &&
                is_normalized_windows_drive_letter(base_->path_[0])) {
              url_.path_.push_back(base_->path_[0]);
            }
          }
          state_ = State::path;
          reconsume();
        }
        break;

      case State::file_host:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          // The delimiter is read again by the next state. This also applies to the drive letter
          // case, where the path state then finds "C:" waiting in buffer_ and stores it as a
          // segment.
          reconsume();
          if (is_windows_drive_letter(buffer_)) {
            // The drive letter quirk: buffer is kept and becomes the first
            // path segment.
            state_ = State::path;
          } else if (buffer_.empty()) {
            url_.host_ = "";
            state_ = State::path_start;
          } else {
            auto host = detail::parse_host(buffer_, !special());
            if (!host) return std::unexpected(host.error());
            // "localhost" and an empty host mean the same in a file URL, so only the empty form is
            // kept.
            if (*host == "localhost") host->clear();
            url_.host_ = std::move(*host);
            buffer_.clear();
            state_ = State::path_start;
          }
        } else {
          detail::append_utf8(buffer_, c);
        }
        break;

      case State::path_start:
        if (special()) {
          state_ = State::path;
          if (c != '/' && c != '\\') reconsume();
        } else if (c == '?') {
          start_query();
        } else if (c == '#') {
          start_fragment();
        } else if (c != kEof) {
          state_ = State::path;
          if (c != '/') reconsume();
        }
        break;

      case State::path: {
        // The backslash separates segments only in special URLs; elsewhere it is an ordinary
        // character of the segment.
        const bool slash = c == '/' || (special() && c == '\\');
        if (c == kEof || slash || c == '?' || c == '#') {
          if (is_double_dot(buffer_)) {
            shorten_path();
            // A dot segment at the end leaves an empty last segment, so the path keeps its
            // trailing slash: "/a/.." becomes "/", while "/a/../b" becomes "/b" without an extra
            // segment.
            if (!slash) url_.path_.emplace_back();
          } else if (is_single_dot(buffer_) && !slash) {
            url_.path_.emplace_back();
          } else if (!is_single_dot(buffer_)) {
            // Only the first segment of a file path can be a drive; "C|" becomes "C:" here, the
            // form shorten_path looks for.
            if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
            url_.path_.push_back(buffer_);
          }
          buffer_.clear();
          if (c == '?') start_query();
          if (c == '#') start_fragment();
        } else {
          // Encoded as it is collected, so the dot and drive letter tests above see the encoded
          // segment.
          append_percent_encoded(buffer_, c, EncodeSet::path);
        }
        break;
      }

      case State::opaque_path:
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          start_fragment();
        } else if (c == ' ') {
          // A space just before the query or fragment is encoded, so that
          // the path keeps it when they are later removed.
          const bool before_end = remaining_starts_with('?') || remaining_starts_with('#');
          url_.path_[0] += before_end ? "%20" : " ";
        } else if (c != kEof) {
          // Only the c0_control set is encoded, so an opaque path stays close to how it was
          // written.
          append_percent_encoded(url_.path_[0], c, EncodeSet::c0_control);
        }
        break;

      case State::query:
        // The query is collected raw and encoded in one go at its end, with a set that depends on
        // whether the scheme is special.
        if (c == '#' || c == kEof) {
          *url_.query_ += detail::percent_encode(buffer_, special() ? EncodeSet::special_query : EncodeSet::query);
          buffer_.clear();
          if (c == '#') start_fragment();
        } else {
          detail::append_utf8(buffer_, c);
        }
        break;

      case State::fragment:
        if (c != kEof) append_percent_encoded(*url_.fragment_, c, EncodeSet::fragment);
        break;
    }
    // The position is tested as well, because a state may meet the end and step back so that the
    // next state can see it too. The loop ends only once a state has consumed the end of input.
    if (c == kEof && position_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
  }
  // Built last, when all components are final, so href_ agrees with them.
  url_.href_ = serialize();
  return std::move(url_);
}

std::string Parser::serialize() const {
  std::string out = url_.scheme_ + ":";
  if (url_.host_) {
    out += "//";
    // A password without a username is written as ":password@", and the "@" is left out when both
    // are empty.
    if (!url_.username_.empty() || !url_.password_.empty()) {
      out += url_.username_;
      if (!url_.password_.empty()) {
        out.push_back(':');
        out += url_.password_;
      }
      out += "@";
    }
    out += *url_.host_;
    if (url_.port_) {
      out.push_back(':');
      out += std::to_string(*url_.port_);
    }
  } else if (!url_.opaque_path_ && url_.path_.size() > 1 && url_.path_[0].empty()) {
    // Keeps "//" at the start of a host-less path from reading as a host.
    out += "/.";
  }
  out += url_.pathname();
  if (url_.query_) {
    out.push_back('?');
    out += *url_.query_;
  }
  if (url_.fragment_) {
    out.push_back('#');
    out += *url_.fragment_;
  }
  return out;
}

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
  // The input is decoded once up front, so the state machine works on whole code points and
  // buffers only valid UTF-8.
  auto code_points = detail::decode_utf8(input);
  if (!code_points) return std::unexpected(ParseError{"the input is not valid UTF-8"});
  return Parser(preprocess(*code_points), base).run();
}

}  // namespace url
