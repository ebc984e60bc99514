#include "runtime_lookup.hpp"

#include <array>

namespace shell::webview2 {
namespace {

struct Channel {
  std::string_view name;
  std::wstring_view client_state_key;
};

// The installer's client-state key of each channel, in the order of preference.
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

constexpr std::array<Scope, 2> kScopes{Scope::machine, Scope::user};

}  // namespace

std::optional<Runtime> find_runtime(const RuntimeProbe& probe) {
  for (const auto& channel : kChannels) {
    for (const Scope scope : kScopes) {
      auto folder = probe.read_text(scope, channel.client_state_key, kFolderValue);
      if (!folder) {
        continue;
      }
      while (!folder->empty() && (folder->back() == L'\\' || folder->back() == L'/')) {
        folder->pop_back();
      }
      if (folder->empty()) {
        continue;
      }
      // An uninstall can leave the record behind the files.
      std::wstring dll = *folder + std::wstring{kClientDll};
      if (!probe.file_exists(dll)) {
        continue;
      }
      return Runtime{.folder = *std::move(folder),
                     .client_dll = std::move(dll),
                     .channel = channel.name,
                     .scope = scope};
    }
  }
  return std::nullopt;
}

}  // namespace shell::webview2
