/*
 * Chooses the WebView2 runtime to load, with a RuntimeProbe answering every question about
 * environment, registry and files. What read_overrides collects goes into find_runtime, which
 * either checks the one folder named there or walks channels and scopes until a recorded
 * installation passes. Both routes end in runtime_in, which demands the client DLL on disk.
 * Nothing but the parsed minimum version is kept between calls, so each lookup asks the probe
 * afresh.
 */
#include "runtime_lookup.hpp"

#include <array>
#include <string>

namespace shell::webview2 {
namespace {

struct Channel {
  // Runtime::channel is a view of these characters, so a name has to be a literal or otherwise
  // outlive every Runtime.
  std::string_view name;
  std::wstring_view client_state_key;
};

// The installer's client-state key of each channel, from the most stable.
constexpr std::array<Channel, 4> kChannels{{
    {"stable",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"},
    {"beta",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"},
    {"dev",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"},
    {"canary",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}"},
}};

// The value that holds the installed version folder.
constexpr std::wstring_view kFolderValue = L"EBWebView";

// The client DLL below the version folder, for an x64 process.
constexpr std::wstring_view kClientDll = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// The order is the precedence, for policies and installations alike: machine before user.
constexpr std::array<Scope, 2> kScopes{Scope::machine, Scope::user};

// The policies' root: below it a key per setting, and in it a value per
// application (its executable's name, or "*" for all).
constexpr std::wstring_view kPolicyRoot = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";
constexpr std::wstring_view kEveryApp = L"*";

struct Setting {
  std::wstring_view variable;
  std::wstring_view policy_key;
};

constexpr Setting kBrowserFolder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                 L"BrowserExecutableFolder"};
constexpr Setting kUserDataFolder{L"WEBVIEW2_USER_DATA_FOLDER", L"UserDataFolder"};
constexpr Setting kChannelPreference{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
                                     L"ReleaseChannelPreference"};

// The value that turns the channel order around.
constexpr std::wstring_view kLeastStableFirst = L"1";

// Turning an empty value into nothing lets the lookup move on to the next source instead of
// stopping at a blank one.
std::optional<std::wstring> non_empty(std::optional<std::wstring> text) {
  if (text && text->empty()) {
    return std::nullopt;
  }
  return text;
}

// The first non-empty source wins. For "app.exe" the order is the variable, machine "app.exe",
// machine "*", user "app.exe", user "*", so a machine-wide "*" beats a user's value for this very
// application.
std::optional<std::wstring> read_setting(const RuntimeProbe& probe, const Setting& setting,
                                         std::wstring_view app_name) {
  if (auto set = non_empty(probe.environment(setting.variable))) {
    return set;
  }
  const std::wstring key = std::wstring{kPolicyRoot} + std::wstring{setting.policy_key};
  for (const Scope scope : kScopes) {
    for (const std::wstring_view app : {app_name, kEveryApp}) {
      // An empty value name would read the registry key's default value, which belongs to no
      // application.
      if (app.empty()) {
        continue;
      }
      if (auto set = non_empty(probe.read_policy(scope, key, app))) {
        return set;
      }
    }
  }
  return std::nullopt;
}

// Tests the shape only: "C:\rt" and "\\server\rt" pass, while "rt", "\rt" and "C:rt" count as
// relative.
bool is_absolute(std::wstring_view path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool share = path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') &&
                     (path[1] == L'\\' || path[1] == L'/');
  return drive || share;
}

// Callers append text that starts with a backslash, so a trailing one would be doubled. A path of
// separators alone comes out empty, which callers check for.
std::wstring without_trailing_separators(std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
    folder.pop_back();
  }
  return folder;
}

// Expects trailing separators to be gone already; with one left, the last component would be empty
// and no version could be read from it.
std::wstring_view last_component(std::wstring_view folder) {
  const auto cut = folder.find_last_of(L"\\/");
  return cut == std::wstring_view::npos ? folder : folder.substr(cut + 1);
}

bool recent_enough(std::wstring_view folder) {
  static const auto kMinimum = parse_version(kMinimumRuntimeVersion);
  const auto version = parse_version(last_component(folder));
  return version && kMinimum && *version >= *kMinimum;
}

// The runtime in `folder`, if the folder holds its DLL: an uninstall can
// leave a record behind the files, and an override can name any folder.
std::optional<Runtime> runtime_in(const RuntimeProbe& probe, std::wstring folder,
                                  std::string_view channel, Scope scope, bool fixed) {
  std::wstring dll = folder + std::wstring{kClientDll};
  if (!probe.file_exists(dll)) {
    return std::nullopt;
  }
  return Runtime{.folder = std::move(folder),
                 .client_dll = std::move(dll),
                 .channel = channel,
                 .scope = scope,
                 .fixed = fixed};
}

// Accepts a folder of any name, since only installed_runtime reads a version from the path. The
// machine scope is just a filler here: no registry record was consulted.
std::optional<Runtime> fixed_runtime(const RuntimeProbe& probe, const std::wstring& named) {
  std::wstring folder = without_trailing_separators(named);
  if (folder.empty()) {
    return std::nullopt;
  }
  return runtime_in(probe, std::move(folder), "fixed", Scope::machine, true);
}

std::optional<Runtime> installed_runtime(const RuntimeProbe& probe, const Channel& channel,
                                         Scope scope) {
  auto recorded = probe.read_text(scope, channel.client_state_key, kFolderValue);
  if (!recorded) {
    return std::nullopt;
  }
  // Stripping comes before the version test, which needs the version as the last component.
  std::wstring folder = without_trailing_separators(*std::move(recorded));
  if (folder.empty() || !recent_enough(folder)) {
    return std::nullopt;
  }
  return runtime_in(probe, std::move(folder), channel.name, scope, false);
}

}  // namespace

Overrides read_overrides(const RuntimeProbe& probe, std::wstring_view app_name,
                         std::wstring_view app_folder) {
  Overrides overrides;
  overrides.browser_folder = read_setting(probe, kBrowserFolder, app_name);
  // With app_folder "C:\App\" and the value "rt" this gives "C:\App\rt". When app_folder is empty
  // the relative path stays as it was read.
  if (overrides.browser_folder && !is_absolute(*overrides.browser_folder) &&
      !app_folder.empty()) {
    overrides.browser_folder =
        without_trailing_separators(std::wstring{app_folder}) + L"\\" + *overrides.browser_folder;
  }
  overrides.user_data_folder = read_setting(probe, kUserDataFolder, app_name);
  // An unset optional never equals a string, so a missing setting, like every value other than
  // "1", keeps the stable-first order.
  overrides.least_stable_first =
      read_setting(probe, kChannelPreference, app_name) == std::wstring{kLeastStableFirst};
  return overrides;
}

// Cuts one part off the front per pass. The first three parts must end at a dot and the fourth
// takes all that is left, so "1.2.3" fails at its third part and "1.2.3.4.5" fails on the dot
// inside "4.5".
std::optional<std::array<unsigned, 4>> parse_version(std::wstring_view text) {
  std::array<unsigned, 4> parts{};
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const auto dot = text.find(L'.');
    const std::wstring_view part = index + 1 < parts.size() ? text.substr(0, dot) : text;
    // Nine digits make at most 999,999,999, which fits a 32-bit unsigned, so the sum below cannot
    // overflow.
    if (part.empty() || part.size() > 9 || (index + 1 < parts.size() && dot == std::wstring_view::npos)) {
      return std::nullopt;
    }
    unsigned value = 0;
    for (const wchar_t digit : part) {
      if (digit < L'0' || digit > L'9') {
        return std::nullopt;
      }
      value = value * 10 + static_cast<unsigned>(digit - L'0');
    }
    parts.at(index) = value;
    if (index + 1 < parts.size()) {
      text.remove_prefix(dot + 1);
    }
  }
  return parts;
}

std::optional<Runtime> find_runtime(const RuntimeProbe& probe, const Overrides& overrides) {
  // A folder the administrator named is the runtime to use, or there is none:
  // falling back to another would run what they meant to keep out.
  if (overrides.browser_folder) {
    return fixed_runtime(probe, *overrides.browser_folder);
  }
  for (std::size_t step = 0; step < kChannels.size(); ++step) {
    // Reversed, step 0 gives index 4 - 1 - 0 = 3, canary, and step 3 gives stable.
    const Channel& channel =
        kChannels.at(overrides.least_stable_first ? kChannels.size() - 1 - step : step);
    // Scopes are the inner loop, so channel outranks scope: a per-user stable runtime is taken
    // before a machine-wide beta.
    for (const Scope scope : kScopes) {
      if (auto runtime = installed_runtime(probe, channel, scope)) {
        return runtime;
      }
    }
  }
  return std::nullopt;
}

}  // namespace shell::webview2
