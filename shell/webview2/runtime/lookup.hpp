// Finding the WebView2 runtime to load, by the rules of the runtime's own
// loader: the administrator's overrides (environment variables, then
// policies), else the installed runtime the way its installer records it in
// the registry. An elevated process obeys only what an administrator can set:
// machine-wide policies, never a variable or a per-user policy. Plain C++: the
// registry, the environment, the token and the file system come in through
// RuntimeProbe, so every decision is testable anywhere.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace shell::webview2::runtime {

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
  /// The value `name` of the installer's key `subkey` in `scope` as the text
  /// it stores, whatever its type, an expandable string unexpanded; nothing
  /// when the key or value is missing.
  virtual std::optional<std::wstring> read_text(Scope scope, std::wstring_view subkey,
                                                std::wstring_view name) const = 0;
  /// The text value `name` (empty: the key's default value) of the policy key
  /// `subkey` in `scope`; when `numbers`, a DWORD too, as its decimal digits.
  virtual std::optional<std::wstring> read_policy(Scope scope, std::wstring_view subkey,
                                                  std::wstring_view name, bool numbers) const = 0;
  /// The environment variable `name`, or nothing when it is unset.
  virtual std::optional<std::wstring> environment(std::wstring_view name) const = 0;
  /// Whether this process runs elevated (integrity level High or above).
  /// True when that cannot be told.
  virtual bool elevated() const = 0;
  /// Whether `path` names an existing file or folder.
  virtual bool exists(const std::wstring& path) const = 0;
  /// Whether the file `path` can be opened for reading while others read,
  /// write or delete it: a runtime DLL that cannot be is passed over.
  virtual bool opens(const std::wstring& path) const = 0;
};

/// The release channels, from the most stable. Their numbers in the
/// ReleaseChannels setting are their positions here.
enum class Channel { stable, beta, dev, canary, internal };
inline constexpr std::size_t kChannelCount = 5;
using Channels = std::bitset<kChannelCount>;

/// What the administrator set for every WebView2 application, or for ours,
/// that decides which runtime is loaded and how. Extra browser arguments
/// (WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS) are not among them: the runtime
/// reads those itself, and handing them over as well would repeat them.
struct Overrides {
  /// A fixed-version runtime folder to load instead of an installed runtime.
  std::optional<std::wstring> browser_folder;
  /// The browsing-data folder to use instead of ours.
  std::optional<std::wstring> user_data_folder;
  /// A version of the machine's stable runtime to keep to, while its folder
  /// is still beside the installed one.
  std::optional<std::wstring> downgrade_version;
  /// The channels searched.
  Channels channels = Channels{}.set();
  /// Channels from the least stable to the most stable.
  bool least_stable_first = false;
};

/// Reads the overrides for the application whose executable is named
/// `app_name` (like "dromik_desktop.exe") and lives in `app_folder`. Each
/// setting comes from its WEBVIEW2_* environment variable, else from its
/// policy (a key per setting below Software\Policies\Microsoft\Edge\WebView2),
/// machine-wide before per user, in each the key's default value, then the
/// value named after the application, then (for settings that allow it) "*"
/// for every application. Elevated, variables and per-user policies are not
/// read. Empty values count as unset; a relative runtime folder is taken from
/// `app_folder`.
Overrides read_overrides(const RuntimeProbe& probe, std::wstring_view app_name,
                         std::wstring_view app_folder);

/// A runtime that this process can load.
struct Runtime {
  /// The runtime's version folder (or fixed-version folder), without a
  /// trailing separator.
  std::wstring folder;
  /// The DLL inside it that creates environments.
  std::wstring client_dll;
  /// The release channel: "stable", "beta", "dev", "canary" or "internal";
  /// "fixed" for a folder named by an override.
  std::string_view channel;
  Scope scope = Scope::machine;
  /// Named by an override rather than found installed: loaded as a
  /// fixed-version runtime.
  bool fixed = false;
};

/// The version at the start of a version folder's name: one to four numbers
/// joined by dots (missing ones count as 0), whatever follows them, as in
/// "130.0.2849.80-old". Nothing when the name does not start with a digit.
std::optional<std::array<unsigned, 4>> leading_version(std::wstring_view name);

/// The runtime to load, or none:
/// 1. A downgrade version whose folder exists beside the machine's stable
///    runtime is loaded from there, as a fixed version.
/// 2. Else a runtime folder named by an override is the only candidate.
/// 3. Else the channels searched, from stable to internal (or the reverse),
///    and within a channel the machine-wide installation before the per-user
///    one. A missing or empty record, one whose DLL cannot be opened, or one
///    whose folder's version is older than kMinimumRuntimeVersion (or has no
///    version) is passed over.
std::optional<Runtime> find_runtime(const RuntimeProbe& probe, const Overrides& overrides = {});

}  // namespace shell::webview2::runtime
