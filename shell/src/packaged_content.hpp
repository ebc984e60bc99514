// How the shell answers requests at the application's own origin: which key a
// request path names, its content type, and the policy header of a page.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell::packaged {

/// The key for a request path: "/" names "/index.html"; percent-escapes are
/// decoded. Nothing for a path that cannot name a key.
std::optional<std::string> key_for_path(std::string_view path);

/// The content type served for a key, by its extension.
std::string_view content_type(std::string_view key);

/// Whether the key names an HTML page, which is served under the policy.
bool is_html(std::string_view key);

/// The "Content-Security-Policy" value: the policy text with `hashes` (source
/// expressions such as "'sha256-...'") added to its script sources.
std::string policy_header(std::string_view policy, std::span<const std::string> hashes);

}  // namespace shell::packaged
