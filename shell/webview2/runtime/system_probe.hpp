// The runtime lookup's view of this Windows system: its registry, its
// environment, this process's token and its files.
#pragma once

#include "runtime/lookup.hpp"

namespace shell::webview2::runtime {

/// Reads the machine's installation records from the 32-bit registry view,
/// where the runtime's installer writes them, the user's from
/// HKEY_CURRENT_USER, and policies from the view they are written to.
class SystemRuntimeProbe final : public RuntimeProbe {
 public:
  std::optional<std::wstring> read_text(Scope scope, std::wstring_view subkey,
                                        std::wstring_view name) const override;
  std::optional<std::wstring> read_policy(Scope scope, std::wstring_view subkey,
                                          std::wstring_view name, bool numbers) const override;
  std::optional<std::wstring> environment(std::wstring_view name) const override;
  bool elevated() const override;
  bool exists(const std::wstring& path) const override;
  bool opens(const std::wstring& path) const override;
};

/// The name and folder of this process's executable, for the overrides.
struct AppIdentity {
  std::wstring name;
  std::wstring folder;
};
AppIdentity this_executable();

}  // namespace shell::webview2::runtime
