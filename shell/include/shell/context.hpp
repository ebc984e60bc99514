// The application context: everything an application fixes about itself,
// handed to the shell complete and immutable before it runs.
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

class App;

/// A version by Semantic Versioning 2.0.0.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::vector<std::string> build;        // build metadata identifiers
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

/// Configuration values the shell reads; every other setting is the shell's default.
struct Config {
  std::string product_name;
  std::string version;
  /// Reverse-domain application identifier; names the browsing-data folder.
  std::string identifier;
  /// Content security policy for documents of the packaged content.
  std::string content_security_policy;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
};

/// What the shell keeps about the application.
struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

/// An RGBA image, 4 bytes a pixel, rows top to bottom, referenced in place.
struct Icon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

/// The packaged content: pages served at the application's own origin.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  /// Called once when the application starts.
  virtual void setup(App& app) = 0;
  /// The unpacked bytes of `key` (exact text, beginning with "/"), or nothing.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  /// Policy hashes the shell adds to an HTML page's policy: global, then the page's.
  virtual std::vector<std::string> csp_hashes(std::string_view key) const = 0;
};

/// The command channel's pattern: the plain one, or behind an isolating frame.
enum class Pattern { plain, isolation };

/// The record the application hands to the shell. Immutable once built.
struct Context {
  Config config;
  std::shared_ptr<const AssetProvider> assets;
  std::optional<Icon> default_window_icon;
  std::optional<Icon> app_icon;
  PackageInfo package;
  Pattern pattern = Pattern::plain;
  /// Decides every call over the command channel.
  Authority authority;
  std::vector<std::string> global_scripts;
};

}  // namespace shell
