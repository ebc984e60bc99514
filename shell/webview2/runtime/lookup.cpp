#include "runtime/lookup.hpp"

#include <array>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace shell::webview2::runtime {
namespace {

struct ChannelRecord {
  Channel channel;
  std::string_view name;
  std::wstring_view client_state_key;
};

// The installer's client-state key of each channel, from the most stable.
constexpr std::array<ChannelRecord, kChannelCount> kChannelRecords{{
    {Channel::stable, "stable",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"},
    {Channel::beta, "beta",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"},
    {Channel::dev, "dev",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"},
    {Channel::canary, "canary",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}"},
    {Channel::internal, "internal",
     L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{BE59E8FD-089A-411B-A3B0-051D9E417818}"},
}};

// The value that holds the installed version folder.
constexpr std::wstring_view kFolderValue = L"EBWebView";

// The client DLL below the version folder, for an x64 process.
constexpr std::wstring_view kClientDll = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// The policies' root: below it a key per setting, and in it a value per
// application (its executable's name, or "*" for all) or the key's default
// value, named by the empty name.
constexpr std::wstring_view kPolicyRoot = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";
constexpr std::wstring_view kDefaultValue;
constexpr std::wstring_view kEveryApp = L"*";

struct Setting {
  std::wstring_view variable;  // empty: a policy only
  std::wstring_view policy_key;
  bool default_value = true;  // the key's default value applies
  bool every_app = true;      // "*" applies
  bool numbers = false;       // a DWORD policy counts
  bool per_user = true;       // a per-user policy counts
};

constexpr Setting kBrowserFolder{.variable = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                 .policy_key = L"BrowserExecutableFolder"};
constexpr Setting kUserDataFolder{.variable = L"WEBVIEW2_USER_DATA_FOLDER",
                                  .policy_key = L"UserDataFolder",
                                  .every_app = false};
constexpr Setting kReleaseChannels{.variable = L"WEBVIEW2_RELEASE_CHANNELS",
                                   .policy_key = L"ReleaseChannels"};
constexpr Setting kChannelSearchKind{.variable = L"WEBVIEW2_CHANNEL_SEARCH_KIND",
                                     .policy_key = L"ChannelSearchKind",
                                     .numbers = true};
constexpr Setting kChannelPreference{.variable = L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
                                     .policy_key = L"ReleaseChannelPreference",
                                     .numbers = true};
// Kept to by the machine only, and only for the application it names.
constexpr Setting kDowngradeVersion{.variable = L"",
                                    .policy_key = L"DowngradeVersion",
                                    .default_value = false,
                                    .every_app = false,
                                    .per_user = false};

// The search kind, and the older preference, that turn the order around.
constexpr unsigned kLeastStable = 1;

std::optional<std::wstring> non_empty(std::optional<std::wstring> text) {
  if (text && text->empty()) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::wstring> read_setting(const RuntimeProbe& probe, const Setting& setting,
                                         std::wstring_view app_name, bool elevated) {
  if (!elevated && !setting.variable.empty()) {
    if (auto set = non_empty(probe.environment(setting.variable))) {
      return set;
    }
  }
  const std::wstring key = std::wstring{kPolicyRoot} + std::wstring{setting.policy_key};
  for (const Scope scope : {Scope::machine, Scope::user}) {
    if (scope == Scope::user && (elevated || !setting.per_user)) {
      continue;
    }
    std::vector<std::wstring_view> names;
    if (setting.default_value) {
      names.push_back(kDefaultValue);
    }
    if (!app_name.empty()) {
      names.push_back(app_name);
    }
    if (setting.every_app) {
      names.push_back(kEveryApp);
    }
    for (const std::wstring_view name : names) {
      if (auto set = non_empty(probe.read_policy(scope, key, name, setting.numbers))) {
        return set;
      }
    }
  }
  return std::nullopt;
}

std::wstring_view trimmed(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// The value of decimal digits, or nothing when `text` is empty, holds
// anything else, or is larger than `largest`.
std::optional<unsigned> decimal(std::wstring_view text, unsigned largest) {
  if (text.empty()) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const wchar_t digit : text) {
    if (digit < L'0' || digit > L'9') {
      return std::nullopt;
    }
    const auto next = static_cast<unsigned>(digit - L'0');
    if (value > (largest - next) / 10) {
      return std::nullopt;
    }
    value = value * 10 + next;
  }
  return value;
}

// A setting's small number, blanks around it allowed.
std::optional<unsigned> small_number(std::wstring_view text) {
  constexpr unsigned kLargest = 1000;
  return decimal(trimmed(text), kLargest);
}

// "0,2": channel numbers separated by commas. Empty items are passed over,
// so a value of commas or blanks names no channel at all. Any other item
// makes the whole value void: every channel is searched.
Channels channels_named(std::wstring_view text) {
  Channels named;
  while (true) {
    const auto comma = text.find(L',');
    const std::wstring_view item = text.substr(0, comma);
    if (!trimmed(item).empty()) {
      const auto number = small_number(item);
      if (!number || *number >= kChannelCount) {
        return Channels{}.set();
      }
      named.set(*number);
    }
    if (comma == std::wstring_view::npos) {
      return named;
    }
    text.remove_prefix(comma + 1);
  }
}

bool is_absolute(std::wstring_view path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool share = path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') &&
                     (path[1] == L'\\' || path[1] == L'/');
  return drive || share;
}

std::wstring without_trailing_separators(std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
    folder.pop_back();
  }
  return folder;
}

// An installed runtime's version is the last component of its recorded path,
// as the installer writes it (with backslashes): a record that ends in a
// separator has none.
bool recent_enough(std::wstring_view recorded) {
  static const auto kMinimum = leading_version(kMinimumRuntimeVersion);
  const auto cut = recorded.find_last_of(L'\\');
  const auto version =
      leading_version(cut == std::wstring_view::npos ? recorded : recorded.substr(cut + 1));
  return version && kMinimum && *version >= *kMinimum;
}

// The runtime in `folder`, if its DLL can be opened: an uninstall can leave a
// record behind the files, an override can name any folder, and a DLL held
// open by another program would fail to load.
std::optional<Runtime> runtime_in(const RuntimeProbe& probe, std::wstring folder,
                                  std::string_view channel, Scope scope, bool fixed) {
  std::wstring dll = folder + std::wstring{kClientDll};
  if (!probe.opens(dll)) {
    return std::nullopt;
  }
  return Runtime{.folder = std::move(folder),
                 .client_dll = std::move(dll),
                 .channel = channel,
                 .scope = scope,
                 .fixed = fixed};
}

constexpr std::string_view kFixed = "fixed";

std::optional<Runtime> fixed_runtime(const RuntimeProbe& probe, const std::wstring& named) {
  std::wstring folder = without_trailing_separators(named);
  if (folder.empty()) {
    return std::nullopt;
  }
  return runtime_in(probe, std::move(folder), kFixed, Scope::machine, true);
}

// The folder of `version` beside the machine's stable runtime, when there is
// one: the runtime's updater leaves the previous version there for a while.
std::optional<std::wstring> downgrade_folder(const RuntimeProbe& probe,
                                             const std::wstring& version) {
  const auto recorded =
      probe.read_text(Scope::machine, kChannelRecords.front().client_state_key, kFolderValue);
  if (!recorded) {
    return std::nullopt;
  }
  const auto cut = recorded->find_last_of(L'\\');
  if (cut == std::wstring::npos) {
    return std::nullopt;
  }
  std::wstring folder = recorded->substr(0, cut + 1) + version;
  if (!probe.exists(folder)) {
    return std::nullopt;
  }
  return folder;
}

std::optional<Runtime> installed_runtime(const RuntimeProbe& probe, const ChannelRecord& channel,
                                         Scope scope) {
  auto recorded = probe.read_text(scope, channel.client_state_key, kFolderValue);
  if (!recorded) {
    return std::nullopt;
  }
  // What a registry value may hold past its text.
  recorded->resize(std::wcslen(recorded->c_str()));
  if (recorded->empty() || !recent_enough(*recorded)) {
    return std::nullopt;
  }
  return runtime_in(probe, *std::move(recorded), channel.name, scope, false);
}

}  // namespace

Overrides read_overrides(const RuntimeProbe& probe, std::wstring_view app_name,
                         std::wstring_view app_folder) {
  const bool elevated = probe.elevated();
  Overrides overrides;
  overrides.browser_folder = read_setting(probe, kBrowserFolder, app_name, elevated);
  if (overrides.browser_folder && !is_absolute(*overrides.browser_folder) &&
      !app_folder.empty()) {
    overrides.browser_folder =
        without_trailing_separators(std::wstring{app_folder}) + L"\\" + *overrides.browser_folder;
  }
  overrides.downgrade_version = read_setting(probe, kDowngradeVersion, app_name, elevated);
  overrides.user_data_folder = read_setting(probe, kUserDataFolder, app_name, elevated);
  if (const auto named = read_setting(probe, kReleaseChannels, app_name, elevated)) {
    overrides.channels = channels_named(*named);
  }
  // The search kind, once set, decides; the older preference only without it.
  auto order = read_setting(probe, kChannelSearchKind, app_name, elevated);
  if (!order) {
    order = read_setting(probe, kChannelPreference, app_name, elevated);
  }
  overrides.least_stable_first = order && small_number(*order) == kLeastStable;
  return overrides;
}

std::optional<std::array<unsigned, 4>> leading_version(std::wstring_view name) {
  const auto is_digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  if (name.empty() || !is_digit(name.front())) {
    return std::nullopt;
  }
  std::array<unsigned, 4> parts{};
  std::size_t at = 0;
  for (unsigned& part : parts) {
    for (; at < name.size() && is_digit(name[at]); ++at) {
      const auto digit = static_cast<unsigned>(name[at] - L'0');
      // A number too large for its part stays at the largest.
      part = part > (std::numeric_limits<unsigned>::max() - digit) / 10
                 ? std::numeric_limits<unsigned>::max()
                 : part * 10 + digit;
    }
    if (at >= name.size() || name[at] != L'.') {
      break;
    }
    ++at;
  }
  return parts;
}

std::optional<Runtime> find_runtime(const RuntimeProbe& probe, const Overrides& overrides) {
  // What the administrator named is the runtime to use, or there is none:
  // falling back to another would run what they meant to keep out.
  if (overrides.downgrade_version) {
    if (auto folder = downgrade_folder(probe, *overrides.downgrade_version)) {
      return fixed_runtime(probe, *folder);
    }
  }
  if (overrides.browser_folder) {
    return fixed_runtime(probe, *overrides.browser_folder);
  }
  for (std::size_t step = 0; step < kChannelRecords.size(); ++step) {
    const ChannelRecord& channel =
        kChannelRecords.at(overrides.least_stable_first ? kChannelRecords.size() - 1 - step : step);
    if (!overrides.channels.test(static_cast<std::size_t>(channel.channel))) {
      continue;
    }
    for (const Scope scope : {Scope::machine, Scope::user}) {
      if (auto runtime = installed_runtime(probe, channel, scope)) {
        return runtime;
      }
    }
  }
  return std::nullopt;
}

}  // namespace shell::webview2::runtime
