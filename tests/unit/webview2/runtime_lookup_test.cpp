/*
 * Checks how a WebView2 runtime is chosen, with registry, policies, environment and files all
 * replaced by in-memory data. Each case describes a machine as records, policies and variables,
 * and FakeProbe answers the lookup's questions from them. read_overrides turns policies and
 * variables into an Overrides value, and find_runtime takes that value together with the records
 * to pick a folder. The tests first cover the search without overrides, then the reading of
 * settings, then both steps together; where both run, they must see the same probe.
 */
#include "runtime/lookup.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace shell::webview2::runtime {
namespace {

constexpr std::wstring_view kStable =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr std::wstring_view kBeta =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr std::wstring_view kDev =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
constexpr std::wstring_view kCanary =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
constexpr std::wstring_view kInternal =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{BE59E8FD-089A-411B-A3B0-051D9E417818}";
// Starts with a backslash, so it is appended directly to a folder that has no separator at its
// end.
constexpr std::wstring_view kDll = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// One channel key's EBWebView value in one scope. With dll_present false the record is stale: the
// value is there but no file is made for it, and dll_held then has no effect.
struct Record {
  Scope scope;
  std::wstring_view key;
  std::wstring folder;
  bool dll_present = true;
  /// Present but held open by another program without sharing.
  bool dll_held = false;
};

/// A policy value: key below HKLM or HKCU, value name (empty: the key's
/// default value), data, and whether it is a DWORD.
struct Policy {
  Scope scope;
  std::wstring key;
  std::wstring name;
  std::wstring data;
  // The data stays text even for a DWORD, as in L"1" with true; the flag only decides whether
  // read_policy shows the entry to a caller that did not ask for numbers.
  bool number = false;
};

/// A registry of EBWebView values and policies, an environment, and the
/// files the folders hold.
class FakeProbe final : public RuntimeProbe {
 public:
  explicit FakeProbe(const std::vector<Record>& records, std::vector<Policy> policies = {},
                     std::map<std::wstring, std::wstring> variables = {},
                     std::set<std::wstring> files = {}, bool elevated = false)
      : policies_(std::move(policies)),
        variables_(std::move(variables)),
        files_(std::move(files)),
        elevated_(elevated) {
    // Fills the registry and the disk from the same records. The stored value keeps its whole
    // text, a NUL and what follows it included, so cutting it is left to the lookup under test.
    // Files passed to the constructor are kept beside the DLLs added here.
    for (const auto& record : records) {
      values_[{record.scope, std::wstring{record.key}}] = record.folder;
      if (record.dll_present) {
        // The file is where the text before a NUL points.
        const std::wstring dll = record.folder.substr(0, record.folder.find(L'\0')) + std::wstring{kDll};
        (record.dll_held ? held_ : files_).insert(dll);
      }
    }
    // Makes every parent folder of an openable file exist: "C:\a\b.dll" adds "C:\a" and then "C:".
    // The test for cut > 0 has to come before cut - 1 is computed, because at 0 the subtraction
    // would wrap to npos and the search would start again from the end, without end. Runs after
    // the records are read, so that their DLLs are included.
    for (const auto& file : files_) {
      for (auto cut = file.find_last_of(L'\\'); cut != std::wstring::npos && cut > 0;
           cut = file.find_last_of(L'\\', cut - 1)) {
        folders_.insert(file.substr(0, cut));
      }
    }
  }
  std::optional<std::wstring> read_text(Scope scope, std::wstring_view subkey,
                                        std::wstring_view name) const override {
    // Any other value name reads as absent, so a lookup that asked for the wrong one would find no
    // runtime in any case.
    if (name != L"EBWebView") return std::nullopt;
    const auto found = values_.find({scope, std::wstring{subkey}});
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::wstring> read_policy(Scope scope, std::wstring_view subkey,
                                          std::wstring_view name, bool numbers) const override {
    // The first match in list order wins. A DWORD entry is skipped, not returned as empty, when
    // numbers is false, so the caller sees it as a missing value and goes on to its next source.
    for (const auto& policy : policies_) {
      if (policy.scope == scope && policy.key == subkey && policy.name == name &&
          (numbers || !policy.number)) {
        return policy.data;
      }
    }
    return std::nullopt;
  }
  std::optional<std::wstring> environment(std::wstring_view name) const override {
    const auto found = variables_.find(std::wstring{name});
    // A variable that is set but empty comes back as an empty string, not as nullopt; treating the
    // two alike is up to read_overrides.
    if (found == variables_.end()) return std::nullopt;
    return found->second;
  }
  bool elevated() const override { return elevated_; }
  // Wider than opens: a held DLL and a folder both exist but do not open. The difference lets a
  // case tell a folder that is gone from one that is there without a usable DLL.
  bool exists(const std::wstring& path) const override {
    return files_.contains(path) || held_.contains(path) || folders_.contains(path);
  }
  bool opens(const std::wstring& path) const override { return files_.contains(path); }

 private:
  std::map<std::tuple<Scope, std::wstring>, std::wstring> values_;
  std::vector<Policy> policies_;
  std::map<std::wstring, std::wstring> variables_;
  std::set<std::wstring> files_;
  std::set<std::wstring> held_;
  std::set<std::wstring> folders_;
  bool elevated_;
};

// channel and scope are compared only when folder is not empty, so cases that expect no runtime
// may give them any value.
struct Case {
  const char* name;
  std::vector<Record> records;
  std::wstring folder;  // empty: no runtime is found
  std::string_view channel;
  Scope scope;
};

// These strings must stay above kCases, which copies them while the file's globals are initialized
// in order of definition.
const std::wstring kMachineStable =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91";
const std::wstring kUserStable =
    L"C:\\Users\\u\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\121.0.2277.83";
const std::wstring kPreview = L"C:\\Preview\\122.0.2365.8";

// The order of channels outranks the scope: a beta for the machine loses to a stable runtime of
// the user, and the scope only decides within one channel, machine first. A record that cannot be
// used, being empty, stale, held or without a version in its last component, does not end the
// search; the next one is tried. In the case with forward slashes there is only one
// backslash-separated component, "C:/EdgeWebView/130.0.2849.80", and it does not start with a
// digit.
const std::vector<Case> kCases = {
    {"nothing recorded", {}, L"", "", Scope::machine},
    {"machine before user",
     {{Scope::user, kStable, kUserStable}, {Scope::machine, kStable, kMachineStable}},
     kMachineStable,
     "stable",
     Scope::machine},
    {"a per-user installation alone",
     {{Scope::user, kStable, kUserStable}},
     kUserStable,
     "stable",
     Scope::user},
    {"stable before beta, whatever the scope",
     {{Scope::machine, kBeta, kPreview}, {Scope::user, kStable, kUserStable}},
     kUserStable,
     "stable",
     Scope::user},
    {"beta before dev and canary",
     {{Scope::machine, kCanary, L"C:\\canary"},
      {Scope::user, kDev, L"C:\\dev"},
      {Scope::user, kBeta, kPreview}},
     kPreview,
     "beta",
     Scope::user},
    {"canary when nothing else is there",
     {{Scope::user, kCanary, kPreview}},
     kPreview,
     "canary",
     Scope::user},
    {"an empty value is passed over",
     {{Scope::machine, kStable, L"", false}, {Scope::user, kStable, kUserStable}},
     kUserStable,
     "stable",
     Scope::user},
    {"a value of separators only is passed over",
     {{Scope::machine, kStable, L"\\\\", false}, {Scope::user, kBeta, kPreview}},
     kPreview,
     "beta",
     Scope::user},
    {"a record whose DLL is gone is passed over",
     {{Scope::machine, kStable, kMachineStable, false}, {Scope::user, kStable, kUserStable}},
     kUserStable,
     "stable",
     Scope::user},
    {"every record stale",
     {{Scope::machine, kStable, kMachineStable, false}},
     L"",
     "",
     Scope::machine},
    {"a record ending in a separator names no version",
     {{Scope::machine, kStable, kMachineStable + L"\\"}},
     L"",
     "",
     Scope::machine},
    {"a DLL another program holds is passed over",
     {{Scope::machine, kStable, kMachineStable, true, true}, {Scope::user, kStable, kUserStable}},
     kUserStable,
     "stable",
     Scope::user},
    {"the internal channel after canary",
     {{Scope::user, kInternal, L"C:\\internal\\134.0.1.0"}, {Scope::machine, kCanary, kPreview}},
     kPreview,
     "canary",
     Scope::machine},
    {"the internal channel alone",
     {{Scope::user, kInternal, L"C:\\internal\\134.0.1.0"}},
     L"C:\\internal\\134.0.1.0",
     "internal",
     Scope::user},
    {"a version folder with a suffix",
     {{Scope::machine, kStable, L"C:\\EdgeWebView\\130.0.2849.80-old"}},
     L"C:\\EdgeWebView\\130.0.2849.80-old",
     "stable",
     Scope::machine},
    {"a record with forward slashes has no version component",
     {{Scope::machine, kStable, L"C:/EdgeWebView/130.0.2849.80"}},
     L"",
     "",
     Scope::machine},
    {"text after a NUL in the value is not part of the path",
     {{Scope::machine, kStable, kMachineStable + std::wstring(1, L'\0') + L"junk"}},
     kMachineStable,
     "stable",
     Scope::machine},
};

TEST(RuntimeLookup, SearchesChannelsThenScopes) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The probe is a temporary that is gone after this statement, so the result read below may not
    // refer to anything inside it.
    const auto found = find_runtime(FakeProbe{c.records});
    if (c.folder.empty()) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->folder, c.folder);
    // The DLL path is built from the cleaned folder, so text after a NUL must not show up here
    // either.
    EXPECT_EQ(found->client_dll, c.folder + std::wstring{kDll});
    EXPECT_EQ(found->channel, c.channel);
    EXPECT_EQ(found->scope, c.scope);
  }
}

TEST(RuntimeLookup, ReadsOnlyTheEBWebViewValueOfTheChannelKeys) {
  // A value under another name, or another key, is no installation.
  class OtherNames final : public RuntimeProbe {
   public:
    std::optional<std::wstring> read_text(Scope, std::wstring_view subkey,
                                          std::wstring_view name) const override {
      // Offers a folder under the right value name but below a key that is no channel key; the
      // line after it offers one under "pv" below any key.
      if (name == L"EBWebView" && subkey.find(L"ClientState\\{") == std::wstring_view::npos) {
        return L"C:\\wrong";
      }
      return name == L"pv" ? std::optional<std::wstring>{L"C:\\wrong"} : std::nullopt;
    }
    std::optional<std::wstring> read_policy(Scope, std::wstring_view, std::wstring_view,
                                            bool) const override {
      return std::nullopt;
    }
    std::optional<std::wstring> environment(std::wstring_view) const override {
      return std::nullopt;
    }
    bool elevated() const override { return false; }
    // Every path exists and opens here, so a missing DLL cannot be what turns "C:\wrong" away.
    bool exists(const std::wstring&) const override { return true; }
    bool opens(const std::wstring&) const override { return true; }
  };
  EXPECT_FALSE(find_runtime(OtherNames{}).has_value());
}

TEST(RuntimeLookup, RuntimesOlderThanTheMinimumCountAsMissing) {
  const struct {
    std::wstring_view version;
    bool loaded;
  } cases[] = {
      // The version at the start of the folder's name counts, whatever follows
      // it; missing parts are 0.
      {L"86.0.616.0", true},      {L"86.0.616.1", true},       {L"86.0.1000.0", true},
      {L"87.0.0.0", true},        {L"130.0.2849.80", true},    {L"86.0.615.99", false},
      {L"85.9.999.999", false},   {L"78.0.276.19", false},     {L"9.0.0.0", false},
      {L"", false},               {L"86.0.616", true},         {L"86.0.616.0.1", true},
      {L"86.0.616.x", true},      {L"130.0.2849.80-old", true}, {L"130", true},
      {L"130,0,2849,80", true},   {L"86..616.0", true},        {L"86.0.615.99-new", false},
      {L"85.0.564.40-x", false},  {L"Application", false},     {L"v130.0.2849.80", false},
      {L" 130.0.2849.80", false}, {L"+130.0.2849.80", false},  {L"-86.0.616.0", false},
      {L"999999999999.0.0.0", true},
  };
  for (const auto& [version, loaded] : cases) {
    // The trace wants narrow text; converting character by character is enough because the
    // versions are plain ASCII.
    SCOPED_TRACE(std::string(version.begin(), version.end()));
    const std::wstring folder = L"C:\\Runtime\\" + std::wstring{version};
    const auto found = find_runtime(FakeProbe{{{Scope::machine, kStable, folder}}});
    EXPECT_EQ(found.has_value(), loaded);
  }
  // A too-old stable runtime gives way to a recent enough beta.
  const auto found = find_runtime(FakeProbe{{{Scope::machine, kStable, L"C:\\old\\80.0.1.0"},
                                             {Scope::user, kBeta, kPreview}}});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->folder, kPreview);
}

// The executable's name doubles as the name of the registry value that holds a policy for this
// application alone. The folder is where a relative runtime path starts.
const std::wstring kApp = L"dromik_desktop.exe";
const std::wstring kAppFolder = L"C:\\Users\\u\\Downloads";
// Each setting is a key below this one. In that key the value name says whom the policy is for:
// the application's file name, "*" for every application, or empty for the key's default value.
const std::wstring kPolicies = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

// A variable that is not empty wins; then the machine's policies are gone through before the
// user's. Within one scope the default value comes first, then the application's own, then "*". So
// a "*" entry of the machine beats an entry of the user that names the application. The data
// folder is the exception: "*" does not count for it, since that would give every application the
// same folder.
TEST(RuntimeLookup, OverridesComeFromTheEnvironmentThenMachineThenUserPolicies) {
  // An expected folder of nullopt means that no source gave a usable value, which is not the same
  // as an empty path.
  struct OverrideCase {
    const char* name;
    std::vector<Policy> policies;
    std::map<std::wstring, std::wstring> variables;
    std::optional<std::wstring> browser_folder;
    std::optional<std::wstring> user_data_folder;
    bool least_stable_first;
  };
  const std::wstring folder_key = kPolicies + L"BrowserExecutableFolder";
  const std::wstring data_key = kPolicies + L"UserDataFolder";
  const std::wstring channel_key = kPolicies + L"ReleaseChannelPreference";
  // A folder policy has to be text, while the channel preference may also be a DWORD. The
  // preference is read as a number, so " 01" equals 1 and reverses the order, whereas 2 leaves it
  // alone. In the case of another application the last entry has key and value name swapped, a
  // layout that must not be read.
  const std::vector<OverrideCase> cases = {
      {"nothing set", {}, {}, std::nullopt, std::nullopt, false},
      {"every variable",
       {},
       {{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\Fixed"},
        {L"WEBVIEW2_USER_DATA_FOLDER", L"D:\\Data"},
        {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}},
       L"D:\\Fixed",
       L"D:\\Data",
       true},
      {"extra browser arguments are the runtime's to read",
       {},
       {{L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--lang=ru"}},
       std::nullopt,
       std::nullopt,
       false},
      {"a variable before a policy",
       {{Scope::machine, data_key, kApp, L"P:\\Data"}},
       {{L"WEBVIEW2_USER_DATA_FOLDER", L"D:\\Data"}},
       std::nullopt,
       L"D:\\Data",
       false},
      {"an empty variable is unset",
       {{Scope::user, data_key, kApp, L"P:\\Data"}},
       {{L"WEBVIEW2_USER_DATA_FOLDER", L""}},
       std::nullopt,
       L"P:\\Data",
       false},
      {"the machine's policy before the user's",
       {{Scope::user, folder_key, kApp, L"P:\\User"}, {Scope::machine, folder_key, L"*", L"P:\\Machine"}},
       {},
       L"P:\\Machine",
       std::nullopt,
       false},
      {"the key's default value before this application's",
       {{Scope::machine, folder_key, kApp, L"E:\\Ours"}, {Scope::machine, folder_key, L"", L"E:\\Default"},
        {Scope::user, data_key, kApp, L"P:\\Ours"}, {Scope::user, data_key, L"", L"P:\\Default"}},
       {},
       L"E:\\Default",
       L"P:\\Default",
       false},
      {"no browsing-data folder for every application",
       {{Scope::machine, data_key, L"*", L"P:\\All"}},
       {},
       std::nullopt,
       std::nullopt,
       false},
      {"an empty value gives way to the next",
       {{Scope::machine, folder_key, kApp, L""}, {Scope::machine, folder_key, L"*", L"E:\\All"}},
       {},
       L"E:\\All",
       std::nullopt,
       false},
      {"a folder policy stored as a DWORD is no folder",
       {{Scope::machine, folder_key, kApp, L"1", true}},
       {},
       std::nullopt,
       std::nullopt,
       false},
      {"this application's policy before every application's",
       {{Scope::machine, folder_key, L"*", L"E:\\All"}, {Scope::machine, folder_key, kApp, L"E:\\Ours"}},
       {},
       L"E:\\Ours",
       std::nullopt,
       false},
      {"the channel policy for every application",
       {{Scope::user, channel_key, L"*", L"1"}},
       {},
       std::nullopt,
       std::nullopt,
       true},
      {"another application's policy is not ours",
       {{Scope::machine, data_key, L"other.exe", L"X:\\Other"},
        {Scope::machine, folder_key, L"other.exe", L"X:\\Other"},
        {Scope::machine, kPolicies + kApp, L"userDataFolder", L"X:\\Other"}},
       {},
       std::nullopt,
       std::nullopt,
       false},
      {"a relative runtime folder is beside the executable",
       {},
       {{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"runtime\\130.0.2849.80"}},
       kAppFolder + L"\\runtime\\130.0.2849.80",
       std::nullopt,
       false},
      {"a channel preference other than 1 keeps the order",
       {},
       {{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"2"}},
       std::nullopt,
       std::nullopt,
       false},
      {"a channel preference of 1 written otherwise",
       {},
       {{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L" 01"}},
       std::nullopt,
       std::nullopt,
       true},
      {"a channel preference policy as a DWORD",
       {{Scope::machine, channel_key, kApp, L"1", true}},
       {},
       std::nullopt,
       std::nullopt,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No records are given, because reading the settings does not depend on which runtimes are
    // installed.
    const auto overrides = read_overrides(FakeProbe{{}, c.policies, c.variables}, kApp, kAppFolder);
    EXPECT_EQ(overrides.browser_folder, c.browser_folder);
    EXPECT_EQ(overrides.user_data_folder, c.user_data_folder);
    EXPECT_EQ(overrides.least_stable_first, c.least_stable_first);
  }
}

TEST(RuntimeLookup, ElevatedObeysOnlyMachinePolicies) {
  // An elevated process must not be steered by what any program of the user
  // can set: the environment and HKEY_CURRENT_USER.
  const std::wstring folder_key = kPolicies + L"BrowserExecutableFolder";
  const std::wstring data_key = kPolicies + L"UserDataFolder";
  const std::map<std::wstring, std::wstring> variables = {
      {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\Fixed"},
      {L"WEBVIEW2_USER_DATA_FOLDER", L"D:\\Data"},
      {L"WEBVIEW2_RELEASE_CHANNELS", L"3"},
      {L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1"}};
  // The user's scope names both folders but the machine's only the data folder, so an elevated
  // process must end up with one folder set and the other unset.
  const std::vector<Policy> policies = {{Scope::user, folder_key, kApp, L"U:\\Fixed"},
                                        {Scope::user, data_key, kApp, L"U:\\Data"},
                                        {Scope::machine, data_key, kApp, L"M:\\Data"}};
  // This probe and the elevated one below differ in the last flag only, so every difference
  // between the two results comes from elevation.
  const auto ordinary = read_overrides(FakeProbe{{}, policies, variables, {}, false}, kApp, kAppFolder);
  EXPECT_EQ(ordinary.browser_folder, L"D:\\Fixed");
  EXPECT_EQ(ordinary.user_data_folder, L"D:\\Data");
  // Channel number 3 becomes bit 3 of the set.
  EXPECT_EQ(ordinary.channels, Channels{0b01000});
  EXPECT_TRUE(ordinary.least_stable_first);
  const auto elevated = read_overrides(FakeProbe{{}, policies, variables, {}, true}, kApp, kAppFolder);
  EXPECT_EQ(elevated.browser_folder, std::nullopt);
  EXPECT_EQ(elevated.user_data_folder, L"M:\\Data");
  // With the variable ignored and no machine policy for channels, the setting counts as unset, and
  // unset means every channel rather than none.
  EXPECT_EQ(elevated.channels, Channels{}.set());
  EXPECT_FALSE(elevated.least_stable_first);
}

TEST(RuntimeLookup, ChannelSettings) {
  const std::wstring channels_key = kPolicies + L"ReleaseChannels";
  const std::wstring kind_key = kPolicies + L"ChannelSearchKind";
  const std::wstring preference_key = kPolicies + L"ReleaseChannelPreference";
  struct ChannelCase {
    const char* name;
    std::vector<Policy> policies;
    std::map<std::wstring, std::wstring> variables;
    unsigned long channels;  // stable is bit 0, internal bit 4
    bool least_stable_first;
  };
  // Builds an environment in which the channel list is the only variable.
  const auto named = [](std::wstring text) {
    return std::map<std::wstring, std::wstring>{{L"WEBVIEW2_RELEASE_CHANNELS", std::move(text)}};
  };
  // Each number in the list sets the bit of that position: " 1 ,,003," sets bits 1 and 3, giving
  // 0b01010, with blanks around items and empty items dropped. One bad item voids the whole list,
  // which then counts as unset, so "5,2" gives all five channels and not just 2. A list of commas
  // and blanks alone is valid and selects none. The search kind, once set in any source, decides
  // the order by itself: "0" or even "x" keeps a preference of 1 from being looked at.
  const std::vector<ChannelCase> cases = {
      {"unset: every channel", {}, {}, 0b11111, false},
      {"one channel", {}, named(L"1"), 0b00010, false},
      {"the internal channel has number 4", {}, named(L"4"), 0b10000, false},
      {"a list, in any order", {}, named(L"2,0"), 0b00101, false},
      {"blanks, empty items and leading zeros", {}, named(L" 1 ,,003,"), 0b01010, false},
      {"only commas or blanks: no channel at all", {}, named(L" , "), 0, false},
      {"an unknown number voids the list", {}, named(L"5,2"), 0b11111, false},
      {"a word voids the list", {}, named(L"1;2"), 0b11111, false},
      {"a sign voids the list", {}, named(L"+1"), 0b11111, false},
      {"numbers not separated by a comma void the list", {}, named(L"1 2"), 0b11111, false},
      {"the policy as text",
       {{Scope::machine, channels_key, kApp, L"3"}}, {}, 0b01000, false},
      {"the policy for every application",
       {{Scope::user, channels_key, L"*", L"3"}}, {}, 0b01000, false},
      {"the policy as a DWORD is not read",
       {{Scope::machine, channels_key, kApp, L"3", true}}, {}, 0b11111, false},
      {"search kind 1: least stable first",
       {}, {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1"}}, 0b11111, true},
      {"search kind as a DWORD policy",
       {{Scope::machine, kind_key, L"", L"1", true}}, {}, 0b11111, true},
      {"a search kind set decides over the preference",
       {},
       {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"0"}, {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}},
       0b11111,
       false},
      {"even a search kind that is no kind",
       {{Scope::machine, preference_key, kApp, L"1"}},
       {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"x"}},
       0b11111,
       false},
      {"the search kind over the preference",
       {{Scope::machine, preference_key, kApp, L"0"}, {Scope::user, kind_key, kApp, L"1"}},
       {},
       0b11111,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto overrides = read_overrides(FakeProbe{{}, c.policies, c.variables}, kApp, kAppFolder);
    EXPECT_EQ(overrides.channels, Channels{c.channels});
    EXPECT_EQ(overrides.least_stable_first, c.least_stable_first);
  }
}

TEST(RuntimeLookup, ChoosesAmongTheChannelsNamed) {
  // Dev and canary are left out, so that the cases below also show what happens when a selected
  // channel is not installed.
  const std::vector<Record> installed = {{Scope::machine, kStable, kMachineStable},
                                         {Scope::user, kBeta, kPreview},
                                         {Scope::user, kInternal, L"C:\\internal\\134.0.1.0"}};
  // Sets the overrides directly, without read_overrides, and returns the channel's name, or
  // "none", so that both outcomes compare as text.
  const auto choose = [&](unsigned long channels, bool least_stable_first) {
    Overrides overrides;
    overrides.channels = Channels{channels};
    overrides.least_stable_first = least_stable_first;
    const auto found = find_runtime(FakeProbe{installed}, overrides);
    return found ? std::string{found->channel} : std::string{"none"};
  };
  EXPECT_EQ(choose(0b11111, false), "stable");
  EXPECT_EQ(choose(0b11111, true), "internal");
  EXPECT_EQ(choose(0b00110, false), "beta");
  // The mask leaves out internal, and of the channels tried from the far end, canary and dev are
  // not installed, so beta comes first.
  EXPECT_EQ(choose(0b01111, true), "beta");
  // Only canary is selected and it is not installed; the search does not fall back to channels
  // outside the mask.
  EXPECT_EQ(choose(0b01000, false), "none");
  EXPECT_EQ(choose(0, false), "none");
}

// The version named by the policy replaces the last component of the installed machine runtime's
// folder: 120.0.2210.91 becomes 129.0.2792.79 under the same root. If that folder does not exist,
// the policy has no effect and the installed runtime is used. If it exists without the DLL, the
// result is no runtime, with no fallback.
TEST(RuntimeLookup, DowngradeVersionKeepsToTheFolderBesideTheMachineRuntime) {
  const std::wstring key = kPolicies + L"DowngradeVersion";
  const std::wstring root = L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\";
  const std::wstring kept = root + L"129.0.2792.79";
  struct DowngradeCase {
    const char* name;
    std::vector<Policy> policies;
    std::set<std::wstring> files;
    std::wstring folder;  // empty: no runtime
    bool fixed;
  };
  // The readme file in the third case is there only to make the kept folder exist in the probe,
  // since folders come from the files inside them.
  const std::vector<DowngradeCase> cases = {
      {"the kept folder, as a fixed version",
       {{Scope::machine, key, kApp, L"129.0.2792.79"}}, {kept + std::wstring{kDll}}, kept, true},
      {"its folder is gone: the installed runtime",
       {{Scope::machine, key, kApp, L"129.0.2792.79"}}, {}, kMachineStable, false},
      {"its folder is there without the DLL: none",
       {{Scope::machine, key, kApp, L"129.0.2792.79"}}, {kept + L"\\EBWebView\\readme"}, L"", false},
      {"only the machine's policy counts",
       {{Scope::user, key, kApp, L"129.0.2792.79"}}, {kept + std::wstring{kDll}}, kMachineStable, false},
      {"only the value named after the application",
       {{Scope::machine, key, L"*", L"129.0.2792.79"}, {Scope::machine, key, L"", L"129.0.2792.79"}},
       {kept + std::wstring{kDll}},
       kMachineStable,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Named rather than temporary, because the settings and the search must be answered by the
    // same machine.
    const FakeProbe probe{{{Scope::machine, kStable, root + L"120.0.2210.91"}}, c.policies, {}, c.files};
    const auto found = find_runtime(probe, read_overrides(probe, kApp, kAppFolder));
    if (c.folder.empty()) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->folder, c.folder == kMachineStable ? root + L"120.0.2210.91" : c.folder);
    // The flag is true only for the folder the policy chose; falling back to the installed runtime
    // leaves it false.
    EXPECT_EQ(found->fixed, c.fixed);
  }
  // Kept to before a runtime folder the administrator named.
  Overrides both;
  both.downgrade_version = L"129.0.2792.79";
  both.browser_folder = L"D:\\Fixed";
  // Both folders hold a DLL that opens, so nothing but the precedence of the two settings can
  // decide.
  const FakeProbe probe{{{Scope::machine, kStable, root + L"120.0.2210.91"}},
                        {},
                        {},
                        {kept + std::wstring{kDll}, L"D:\\Fixed" + std::wstring{kDll}}};
  const auto found = find_runtime(probe, both);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->folder, kept);
}

TEST(RuntimeLookup, ObeysTheOverridesWhenChoosing) {
  const std::vector<Record> installed = {{Scope::machine, kStable, kMachineStable},
                                         {Scope::user, kCanary, kPreview}};
  // Channels from canary to stable.
  Overrides reversing;
  reversing.least_stable_first = true;
  const auto reversed = find_runtime(FakeProbe{installed}, reversing);
  ASSERT_TRUE(reversed.has_value());
  EXPECT_EQ(reversed->channel, "canary");

  // A fixed-version folder is the one candidate, whatever its name, and
  // loaded as such; gone, it means no runtime rather than another one.
  const std::wstring fixed = L"D:\\Fixed Runtime";
  // Stable and canary stay installed beside the fixed folder, so a search that went on to them
  // would show up as a wrong result.
  const FakeProbe with_fixed{installed, {}, {}, {fixed + std::wstring{kDll}}};
  const auto naming = [](std::wstring folder) {
    Overrides overrides;
    overrides.browser_folder = std::move(folder);
    return overrides;
  };
  // The separator at the end is trimmed before the DLL path is built, so the folder comes back
  // without it. The name "Fixed Runtime" holds no version, which shows that the minimum version is
  // not asked of a fixed folder.
  const auto chosen = find_runtime(with_fixed, naming(fixed + L"\\"));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->folder, fixed);
  EXPECT_EQ(chosen->client_dll, fixed + std::wstring{kDll});
  EXPECT_TRUE(chosen->fixed);
  EXPECT_FALSE(find_runtime(FakeProbe{installed}, naming(L"D:\\Gone")));
  // Trimming leaves nothing of a lone separator, yet the setting still counts as given: the result
  // is no runtime, not a return to the installed ones.
  EXPECT_FALSE(find_runtime(with_fixed, naming(L"\\")));
}

}  // namespace
}  // namespace shell::webview2::runtime
