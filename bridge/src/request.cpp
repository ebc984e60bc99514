#include "pelvane/request.hpp"

#include <algorithm>
#include <charconv>

#include "ascii.hpp"
#include "pelvane/limits.hpp"

namespace pelvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::size_t kMaxMethodBytes = 16;

// RFC 9110 token characters, which make up methods and header names.
bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), is_token_char);
}

// Header values: visible ASCII, blanks and tabs. Bytes above 0x7F (obs-text)
// are refused: nothing the bridge serves needs them.
bool is_value_char(char c) { return is_visible(c) || c == ' ' || c == '\t'; }

// Bytes that may appear anywhere in a head; anything else is refused as soon
// as it arrives instead of waiting for the rest of the request.
bool is_head_byte(char c) { return is_value_char(c) || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string_view> Request::header(std::string_view lower_name) const {
  for (const Header& h : headers) {
    if (h.name == lower_name) return std::string_view(h.value);
  }
  return std::nullopt;
}

std::string_view Request::path() const {
  std::string_view t(target);
  return t.substr(0, t.find('?'));
}

ReadState RequestReader::fail(int status) {
  state_ = ReadState::failed;
  error_status_ = status;
  return state_;
}

ReadState RequestReader::feed(std::string_view bytes) {
  if (state_ != ReadState::incomplete) return state_;
  if (head_done_) return take_body(bytes);

  // Search only where a terminator may newly start, so that many small
  // chunks cost no more than one large one.
  std::size_t search_from = head_.size() >= 3 ? head_.size() - 3 : 0;
  head_.append(bytes);
  std::size_t end = head_.find(kHeadEnd, search_from);
  std::size_t head_size = end == std::string::npos ? head_.size() : end + kHeadEnd.size();

  for (; scanned_ < std::min(head_size, kMaxHeadBytes + 1); ++scanned_) {
    const char byte = head_[scanned_];
    if (!is_head_byte(byte)) return fail(400);
    // Lines end in CR LF and nothing else. A head with bare line feeds would
    // never show the terminator, and its client would wait out the deadline.
    const bool after_cr = scanned_ > 0 && head_[scanned_ - 1] == '\r';
    if ((byte == '\n') != after_cr) return fail(400);
  }
  if (head_size > kMaxHeadBytes) return fail(431);
  if (end == std::string::npos) return state_;

  std::string rest = head_.substr(head_size);
  head_.resize(end);
  head_done_ = true;
  if (parse_head(head_) != ReadState::incomplete) return state_;
  return take_body(rest);
}

ReadState RequestReader::take_body(std::string_view bytes) {
  std::size_t wanted = body_length_ - request_.body.size();
  request_.body.append(bytes.substr(0, wanted));
  // Bytes past the body would be a second request: the bridge answers one
  // request per connection and closes it, so they are dropped.
  if (request_.body.size() == body_length_) state_ = ReadState::complete;
  return state_;
}

ReadState RequestReader::parse_head(std::string_view head) {
  std::size_t line_end = head.find(kLineEnd);
  std::string_view line = head.substr(0, line_end);
  std::string_view fields = line_end == std::string_view::npos ? std::string_view{} : head.substr(line_end + 2);

  // Request line: method SP target SP version, nothing more.
  std::size_t sp1 = line.find(' ');
  std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return fail(400);
  std::string_view method = line.substr(0, sp1);
  std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view version = line.substr(sp2 + 1);
  if (!is_token(method) || method.size() > kMaxMethodBytes) return fail(400);
  if (target.empty() || !std::all_of(target.begin(), target.end(), is_visible)) return fail(400);
  if (version.size() != 8 || !version.starts_with("HTTP/") || version[6] != '.' ||
      version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
    return fail(400);
  }
  if (version[5] != '1') return fail(505);
  request_.method = method;
  request_.target = target;
  request_.version = version;

  while (!fields.empty()) {
    std::size_t next = fields.find(kLineEnd);
    std::string_view field = fields.substr(0, next);
    fields = next == std::string_view::npos ? std::string_view{} : fields.substr(next + 2);

    // A stray CR or LF inside a line, or a folded continuation line, is how
    // request smuggling starts: refuse it.
    if (field.find_first_of("\r\n") != std::string_view::npos) return fail(400);
    std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || !is_token(field.substr(0, colon))) return fail(400);
    std::string_view value = trim(field.substr(colon + 1));
    if (!std::all_of(value.begin(), value.end(), is_value_char)) return fail(400);
    if (request_.headers.size() == kMaxHeaderCount) return fail(431);
    request_.headers.push_back(Header{ascii_lower(field.substr(0, colon)), std::string(value)});
  }

  // Headers whose repetition could make two readers disagree may appear once.
  for (std::string_view once : {"host", "origin", "content-length"}) {
    auto count = std::count_if(request_.headers.begin(), request_.headers.end(),
                               [&](const Header& h) { return h.name == once; });
    if (count > 1) return fail(400);
  }
  if (version == "HTTP/1.1" && !request_.header("host")) return fail(400);
  if (request_.header("transfer-encoding")) return fail(501);

  if (auto length = request_.header("content-length")) {
    const char* first = length->data();
    const char* last = first + length->size();
    std::size_t n = 0;
    auto [ptr, ec] = std::from_chars(first, last, n);
    if (ec == std::errc::result_out_of_range) return fail(413);
    if (ec != std::errc{} || ptr != last) return fail(400);
    if (n > kMaxBodyBytes) return fail(413);
    body_length_ = n;
  }
  return state_;
}

}  // namespace pelvane
