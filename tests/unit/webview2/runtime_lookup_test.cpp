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

/// A registry of EBWebView values and the files their folders hold.
class FakeProbe final : public RuntimeProbe {
 public:
  explicit FakeProbe(const std::vector<Record>& records) {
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
  bool file_exists(const std::wstring& path) const override { return files_.contains(path); }

 private:
  std::map<std::tuple<Scope, std::wstring>, std::wstring> values_;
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
    bool file_exists(const std::wstring&) const override { return true; }
  };
  EXPECT_FALSE(find_runtime(OtherNames{}).has_value());
}

}  // namespace
}  // namespace shell::webview2
