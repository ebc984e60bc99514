#include "runtime_lookup.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace shell::webview2 {
namespace {

constexpr std::wstring_view kStable =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr std::wstring_view kBeta =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr std::wstring_view kDev =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
constexpr std::wstring_view kCanary =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
constexpr std::wstring_view kDll = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

struct Record {
  Scope scope;
  std::wstring_view key;
  std::wstring folder;
  bool dll_present = true;
};

/// A policy value: key below HKLM or HKCU, value name, data.
struct Policy {
  Scope scope;
  std::wstring key;
  std::wstring name;
  std::wstring data;
};

/// A registry of EBWebView values and policies, an environment, and the
/// files the folders hold.
class FakeProbe final : public RuntimeProbe {
 public:
  explicit FakeProbe(const std::vector<Record>& records, std::vector<Policy> policies = {},
                     std::map<std::wstring, std::wstring> variables = {},
                     std::set<std::wstring> files = {})
      : policies_(std::move(policies)), variables_(std::move(variables)), files_(std::move(files)) {
    for (const auto& record : records) {
      values_[{record.scope, std::wstring{record.key}}] = record.folder;
      if (record.dll_present) {
        std::wstring folder = record.folder;
        while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
        files_.insert(folder + std::wstring{kDll});
      }
    }
  }
  std::optional<std::wstring> read_text(Scope scope, std::wstring_view subkey,
                                        std::wstring_view name) const override {
    if (name != L"EBWebView") return std::nullopt;
    const auto found = values_.find({scope, std::wstring{subkey}});
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::wstring> read_policy(Scope scope, std::wstring_view subkey,
                                          std::wstring_view name) const override {
    for (const auto& policy : policies_) {
      if (policy.scope == scope && policy.key == subkey && policy.name == name) return policy.data;
    }
    return std::nullopt;
  }
  std::optional<std::wstring> environment(std::wstring_view name) const override {
    const auto found = variables_.find(std::wstring{name});
    if (found == variables_.end()) return std::nullopt;
    return found->second;
  }
  bool file_exists(const std::wstring& path) const override { return files_.contains(path); }

 private:
  std::map<std::tuple<Scope, std::wstring>, std::wstring> values_;
  std::vector<Policy> policies_;
  std::map<std::wstring, std::wstring> variables_;
  std::set<std::wstring> files_;
};

struct Case {
  const char* name;
  std::vector<Record> records;
  std::wstring folder;  // empty: no runtime is found
  std::string_view channel;
  Scope scope;
};

const std::wstring kMachineStable =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91";
const std::wstring kUserStable =
    L"C:\\Users\\u\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\121.0.2277.83";
const std::wstring kPreview = L"C:\\Preview\\122.0.2365.8";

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
    {"a trailing separator is dropped",
     {{Scope::machine, kStable, kMachineStable + L"\\"}},
     kMachineStable,
     "stable",
     Scope::machine},
};

TEST(RuntimeLookup, SearchesChannelsThenScopes) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto found = find_runtime(FakeProbe{c.records});
    if (c.folder.empty()) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->folder, c.folder);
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
      if (name == L"EBWebView" && subkey.find(L"ClientState\\{") == std::wstring_view::npos) {
        return L"C:\\wrong";
      }
      return name == L"pv" ? std::optional<std::wstring>{L"C:\\wrong"} : std::nullopt;
    }
    std::optional<std::wstring> read_policy(Scope, std::wstring_view,
                                            std::wstring_view) const override {
      return std::nullopt;
    }
    std::optional<std::wstring> environment(std::wstring_view) const override {
      return std::nullopt;
    }
    bool file_exists(const std::wstring&) const override { return true; }
  };
  EXPECT_FALSE(find_runtime(OtherNames{}).has_value());
}

TEST(RuntimeLookup, RuntimesOlderThanTheMinimumCountAsMissing) {
  const struct {
    std::wstring_view version;
    bool loaded;
  } cases[] = {
      {L"86.0.616.0", true},     {L"86.0.616.1", true},   {L"86.0.1000.0", true},
      {L"87.0.0.0", true},       {L"130.0.2849.80", true}, {L"86.0.615.99", false},
      {L"85.9.999.999", false},  {L"78.0.276.19", false}, {L"9.0.0.0", false},
      {L"", false},              {L"86.0.616", false},    {L"86.0.616.0.1", false},
      {L"86.0.616.x", false},    {L"Application", false}, {L"86..616.0", false},
      {L"-86.0.616.0", false},   {L"999999999999.0.0.0", false},
  };
  for (const auto& [version, loaded] : cases) {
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

const std::wstring kApp = L"dromik_desktop.exe";
const std::wstring kAppFolder = L"C:\\Users\\u\\Downloads";
const std::wstring kPolicies = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

TEST(RuntimeLookup, OverridesComeFromTheEnvironmentThenMachineThenUserPolicies) {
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
       {{Scope::user, data_key, kApp, L"P:\\User"}, {Scope::machine, data_key, L"*", L"P:\\Machine"}},
       {},
       std::nullopt,
       L"P:\\Machine",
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
       {{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"01"}},
       std::nullopt,
       std::nullopt,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto overrides = read_overrides(FakeProbe{{}, c.policies, c.variables}, kApp, kAppFolder);
    EXPECT_EQ(overrides.browser_folder, c.browser_folder);
    EXPECT_EQ(overrides.user_data_folder, c.user_data_folder);
    EXPECT_EQ(overrides.least_stable_first, c.least_stable_first);
  }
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
  const FakeProbe with_fixed{installed, {}, {}, {fixed + std::wstring{kDll}}};
  const auto naming = [](std::wstring folder) {
    Overrides overrides;
    overrides.browser_folder = std::move(folder);
    return overrides;
  };
  const auto chosen = find_runtime(with_fixed, naming(fixed + L"\\"));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->folder, fixed);
  EXPECT_EQ(chosen->client_dll, fixed + std::wstring{kDll});
  EXPECT_TRUE(chosen->fixed);
  EXPECT_FALSE(find_runtime(FakeProbe{installed}, naming(L"D:\\Gone")));
  EXPECT_FALSE(find_runtime(with_fixed, naming(L"\\")));
}

}  // namespace
}  // namespace shell::webview2
