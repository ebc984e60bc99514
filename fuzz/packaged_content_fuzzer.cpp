// Fuzzes the way from a request at the application's own origin to packaged
// bytes: the request path's key (shell::packaged::key_for_path), the lookup in
// the client's packaged-content table (dromik::PackagedContentTable), and the whole
// answer to a request URI (shell::packaged::answer) at either shell's origin.
//
// The input is a request path, and the rest of a URI after the origin.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dromik/service_origin.hpp>

#include "invariant.hpp"
#include "shell/src/packaged_answer.hpp"
#include "shell/src/packaged_content.hpp"
#include "src/app_record.hpp"
#include "src/packaged_files.hpp"
#include "url/url.hpp"

namespace {

constexpr std::string_view kIndexKey = "/index.html";

// The shells' origins (shell/webview2/app_origin.hpp, shell/gtk/app_origin.hpp),
// each as scheme and host.
struct AppOrigin {
  // The origin has no trailing slash, so any text can follow it; scheme and host stand apart to be
  // compared with what the parser finds.
  std::string_view origin, scheme, host;
};
constexpr AppOrigin kAppOrigins[] = {{"https://app.localhost", "https", "app.localhost"},
                                     {"app://localhost", "app", "localhost"}};

// Scans the table itself for an exact key, null when there is none, which gives the checks an
// answer that does not come from the lookup they test.
const dromik::PackagedFile* table_entry(std::string_view key) {
  const auto files = dromik::packaged_files();
  const auto found = std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.key == key; });
  return found == files.end() ? nullptr : &*found;
}

// A key that names a file below the frontend directory and nothing outside it.
bool is_confined_key(std::string_view key) {
  if (!key.starts_with('/')) return false;
  std::size_t start = 1;
  // The bound is inclusive so that a trailing slash is caught: in "/a/" the second round starts at
  // 3, the key's size, and finds an empty segment. "/a/b.js" yields "a" and "b.js", then stops
  // with start at 8.
  while (start <= key.size()) {
    const std::size_t end = std::min(key.find('/', start), key.size());
    const std::string_view segment = key.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (!std::all_of(segment.begin(), segment.end(), [](char c) {
          return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '_' || c == '-';
        })) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Assembled on the first call and shared by all later inputs, so nothing checked here may depend
// on a fresh context.
const shell::Context& context() {
  static const auto assembled = dromik::assemble_record(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  fuzz::require(assembled.has_value(), "the client's record does not assemble");
  return assembled->context;
}

// A request's path, its key, the key's bytes.
void check_path(std::string_view path) {
  const auto key = shell::packaged::key_for_path(path);
  if (path.empty() || path == "/") {
    fuzz::require(key == kIndexKey, "the root does not name the index page", {path});
  }
  if (!key) {
    // Only a missing leading slash, a percent sign or a NUL excuses a path from having a key. The
    // reverse is not demanded: a path with an escape may well name one.
    fuzz::require(!path.starts_with('/') || path.find('%') != std::string_view::npos ||
                      path.find('\0') != std::string_view::npos,
                  "a plain absolute path names no key", {path});
    return;
  }
  fuzz::require(key->starts_with('/'), "a key does not begin with /", {path, *key});
  fuzz::require(key->find('\0') == std::string::npos, "a key holds a NUL", {path, *key});
  // Decoding only shortens, as "%41" turns three bytes into one. The index key's 11 bytes are
  // allowed for because an empty path or "/" is shorter than the key it gets.
  fuzz::require(key->size() <= std::max(path.size(), kIndexKey.size()), "a key is longer than its path",
                {path, *key});
  // The size test leaves out "/", whose key is the index page and not the path itself.
  if (path.find('%') == std::string_view::npos && path.size() > 1) {
    fuzz::require(*key == path, "a path without escapes names another key", {path, *key});
  }

  const auto bytes = context().packaged_content->get(*key);
  const dromik::PackagedFile* entry = table_entry(*key);
  fuzz::require(bytes.has_value() == (entry != nullptr), "a lookup disagrees with the table", {path, *key});
  if (!bytes) return;
  fuzz::require(std::equal(bytes->begin(), bytes->end(), entry->bytes.begin(), entry->bytes.end()),
                "a lookup returns other bytes than the table's", {path, *key});
  // Checked only once bytes were found. A path such as "/../x" has no escape and so must be its
  // own key, which does no harm while the table holds nothing under it.
  fuzz::require(is_confined_key(*key), "served a key that escapes the frontend directory", {path, *key});
}

// A request URI, answered whole.
void check_uri(const AppOrigin& app, std::string_view rest) {
  // Joined with no separator, so the input can also change the authority: ":8443/x" adds a port
  // and ".example/" lengthens the host, and either one leaves the application's origin.
  const std::string uri = std::string(app.origin) + std::string(rest);
  const auto response = shell::packaged::answer(context(), app.origin, uri);
  const auto parsed = url::parse(uri);
  const bool at_app_origin =
      parsed && parsed->scheme() == app.scheme && parsed->hostname() == app.host && parsed->port().empty();
  // Holds both ways: a URI that does not parse or lies elsewhere gets no response, and one at the
  // origin always gets one, if only a 404.
  fuzz::require(response.has_value() == at_app_origin, "answered a request off the application's origin",
                {uri});
  if (!response) return;

  // Uses the parser's path rather than the raw input, since the parser may have rewritten it and
  // split off the query and fragment.
  const auto key = shell::packaged::key_for_path(parsed->pathname());
  const dromik::PackagedFile* entry = key ? table_entry(*key) : nullptr;
  if (entry == nullptr) {
    fuzz::require(response->status == 404, "answered a path that names no packaged file", {uri});
    return;
  }
  fuzz::require(response->status == 200, "refused a packaged file", {uri, *key});
  fuzz::require(std::equal(response->body.begin(), response->body.end(), entry->bytes.begin(), entry->bytes.end()),
                "answered other bytes than the table's", {uri, *key});
  fuzz::require(response->content_type ==
                    shell::packaged::header_content_type(shell::packaged::content_type(*key)),
                "answered without the key's content type", {uri, std::string(response->content_type)});
  // An HTML page carries a policy exactly when the configuration has one; other files never do.
  const bool wants_policy =
      shell::packaged::is_html(*key) && !context().config.content_security_policy.empty();
  fuzz::require(response->policy.has_value() == wants_policy, "a page without its policy, or a file with one",
                {uri});
}

}  // namespace

// Once per run: the table that every lookup goes to holds confined keys only.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  for (const auto& file : dromik::packaged_files()) {
    fuzz::require(is_confined_key(file.key), "the packaged table holds a key that escapes", {file.key});
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_path(input);
  // The same bytes are tried after both origins because the URL standard treats https as a special
  // scheme and app as an ordinary one: a backslash, for instance, ends the host only after https.
  for (const auto& app : kAppOrigins) {
    check_uri(app, input);
  }
  return 0;
}
