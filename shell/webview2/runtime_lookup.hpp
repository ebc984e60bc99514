// Finding the installed WebView2 runtime, the way the runtime's own installer
// records it in the registry. Plain C++: the registry and the file system come
// in through RuntimeProbe, so the order of the search is testable anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell::webview2 {

/// Where an installation is recorded: for the machine or for the current user.
enum class Scope { machine, user };

/// What the lookup needs from the system.
class RuntimeProbe {
 public:
  virtual ~RuntimeProbe() = default;
  /// The text value `name` of the key `subkey` in `scope`, or nothing when the
  /// key or value is missing or not text.
  virtual std::optional<std::wstring> read_text(Scope scope, std::wstring_view subkey,
                                                std::wstring_view name) const = 0;
  /// Whether `path` names an existing file.
  virtual bool file_exists(const std::wstring& path) const = 0;
};

/// An installed runtime that this process can load.
struct Runtime {
  /// The runtime's version folder, without a trailing separator.
  std::wstring folder;
  /// The DLL inside it that creates environments.
  std::wstring client_dll;
  /// The release channel: "stable", "beta", "dev" or "canary".
  std::string_view channel;
  Scope scope = Scope::machine;
};

/// The first usable runtime: channels from stable to canary, and within a
/// channel the machine-wide installation before the per-user one. A missing or
/// empty record, or one whose client DLL is gone, is passed over.
std::optional<Runtime> find_runtime(const RuntimeProbe& probe);

}  // namespace shell::webview2
