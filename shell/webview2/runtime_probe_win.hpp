// The runtime lookup's view of this Windows system: its registry and files.
#pragma once

#include "runtime_lookup.hpp"

namespace shell::webview2 {

/// Reads the machine's records from the 32-bit registry view, where the
/// runtime's installer writes them, and the user's from HKEY_CURRENT_USER.
class SystemRuntimeProbe final : public RuntimeProbe {
 public:
  std::optional<std::wstring> read_text(Scope scope, std::wstring_view subkey,
                                        std::wstring_view name) const override;
  bool file_exists(const std::wstring& path) const override;
};

}  // namespace shell::webview2
