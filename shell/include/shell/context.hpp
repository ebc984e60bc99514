// The application context: what the shell reads of an application's record,
// handed to it complete and immutable before it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/authority.hpp"

namespace shell {

/// Configuration values the shell reads; every other setting is the shell's default.
struct Config {
  /// The application's name, where the shell names it to the user.
  std::string product_name;
  /// Reverse-domain application identifier; names the browsing-data folder.
  std::string identifier;
  /// Content security policy for documents of the packaged content.
  std::string content_security_policy;
};

/// An RGBA image, 4 bytes a pixel, rows top to bottom, referenced in place. A
/// default window icon has sides of 1 to 256 pixels: the shell refuses to
/// start with another.
struct Icon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class App;

/// The packaged content: pages served at the application's own origin.
class PackagedContentProvider {
 public:
  virtual ~PackagedContentProvider() = default;
  /// Called once when the application starts, before any request is answered.
  /// It may not change what the provider answers (the context holds it as
  /// const); the provider's documented interface has the call, so it stays.
  virtual void setup(App& app) const = 0;
  /// The unpacked bytes of `key` (exact text, beginning with "/"), or nothing.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  /// Policy hashes the shell adds to an HTML page's policy: global, then the
  /// page's. A provider answers them even when it has none: the provider's
  /// documented interface has the call, and the header is made with it.
  virtual std::vector<std::string> csp_hashes(std::string_view key) const = 0;
};

/// What the shell reads of the application's record. Immutable once built.
struct Context {
  Config config;
  std::shared_ptr<const PackagedContentProvider> packaged_content;
  /// Given to every window that sets no icon of its own.
  std::optional<Icon> default_window_icon;
  /// Decides every call over the command channel.
  Authority authority;
  std::vector<std::string> global_scripts;
};

}  // namespace shell
