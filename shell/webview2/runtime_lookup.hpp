// Finding the WebView2 runtime to load: the administrator's overrides
// (environment variables, then policies), else the installed runtime the way
// its own installer records it in the registry. Plain C++: the registry, the
// environment and the file system come in through RuntimeProbe, so every
// decision is testable anywhere.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace shell::webview2 {

/// Where an installation or a policy is recorded: for the machine or for the
/// current user.
enum class Scope { machine, user };

/// The oldest runtime we load. Older ones lack what our declarations rely on,
/// and calling their environment export directly is reported to crash; they
/// count as no runtime at all. Also the TargetCompatibleBrowserVersion we
/// hand the runtime.
inline constexpr std::wstring_view kMinimumRuntimeVersion = L"86.0.616.0";

/// What the lookup needs from the system.
class RuntimeProbe {
 public:
  virtual ~RuntimeProbe() = default;
  /// The text value `name` of the installer's key `subkey` in `scope`, or
  /// nothing when the key or value is missing or not text.
  virtual std::optional<std::wstring> read_text(Scope scope, std::wstring_view subkey,
                                                std::wstring_view name) const = 0;
  /// The value `name` of the policy key `subkey` in `scope` as text (a
  /// number as its decimal digits), or nothing.
  virtual std::optional<std::wstring> read_policy(Scope scope, std::wstring_view subkey,
                                                  std::wstring_view name) const = 0;
  /// The environment variable `name`, or nothing when it is unset.
  virtual std::optional<std::wstring> environment(std::wstring_view name) const = 0;
  /// Whether `path` names an existing file.
  virtual bool file_exists(const std::wstring& path) const = 0;
};

/// What the administrator set for every WebView2 application, or for ours,
/// that decides which runtime is loaded and how. Extra browser arguments
/// (WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS) are not among them: the runtime
/// reads those itself, and handing them over as well would repeat them.
struct Overrides {
  /// A fixed-version runtime folder to load instead of an installed runtime.
  std::optional<std::wstring> browser_folder;
  /// The browsing-data folder to use instead of ours.
  std::optional<std::wstring> user_data_folder;
  /// Channels from canary to stable instead of from stable to canary.
  bool least_stable_first = false;
};

/// Reads the overrides for the application whose executable is named
/// `app_name` (like "dromik_desktop.exe") and lives in `app_folder`. For each
/// setting: its WEBVIEW2_* environment variable; else its policy (a key per
/// setting below Software\Policies\Microsoft\Edge\WebView2, a value per
/// application), for this application before every application ("*"),
/// machine-wide before per user. A relative runtime folder is taken from
/// `app_folder`; empty values count as unset.
Overrides read_overrides(const RuntimeProbe& probe, std::wstring_view app_name,
                         std::wstring_view app_folder);

/// A runtime that this process can load.
struct Runtime {
  /// The runtime's version folder (or fixed-version folder), without a
  /// trailing separator.
  std::wstring folder;
  /// The DLL inside it that creates environments.
  std::wstring client_dll;
  /// The release channel: "stable", "beta", "dev" or "canary"; "fixed" for a
  /// folder named by an override.
  std::string_view channel;
  Scope scope = Scope::machine;
  /// Named by an override rather than found installed.
  bool fixed = false;
};

/// A runtime version "a.b.c.d" as numbers, or nothing when `text` is not one.
std::optional<std::array<unsigned, 4>> parse_version(std::wstring_view text);

/// The runtime to load. A runtime folder named by an override is the only
/// candidate. Otherwise the channels from stable to canary (or the reverse,
/// when so overridden), and within a channel the machine-wide installation
/// before the per-user one. A missing or empty record, one whose client DLL is
/// gone, or one whose version folder is older than kMinimumRuntimeVersion (or
/// no version at all) is passed over.
std::optional<Runtime> find_runtime(const RuntimeProbe& probe, const Overrides& overrides = {});

}  // namespace shell::webview2
