// The install flow's system operations over Win32.
#pragma once

#include "pelvane/system.hpp"

namespace pelvane::win32 {

/// The system's description of an error code, without the trailing line end.
OsError os_error(unsigned long code);

/// The real system: environment, files, registry, processes, message boxes.
class Win32System final : public System {
 public:
  /// A system whose carried files lie in `package_folder`.
  explicit Win32System(Path package_folder);

  std::optional<std::u16string> environment(std::u16string_view name) const override;
  Path package_folder() const override;
  Path system_folder() const override;
  bool is_regular_file(const Path& path) const override;
  std::expected<void, PathError> create_folders(const Path& folder) override;
  OsResult<> make_overwritable(const Path& path) override;
  OsResult<> check_replaceable(const Path& path) override;
  OsResult<> clear_read_only(const Path& path) override;
  OsResult<> copy_file(const Path& from, const Path& to) override;
  OsResult<> rename_replace(const Path& from, const Path& to) override;
  OsResult<> write_registry(std::u16string_view key, std::span<const RegistryValue> values) override;
  OsResult<> run_hidden(const Path& program, std::span<const std::u16string> arguments) override;
  OsResult<> start_detached(const Path& program, const Path& working_folder) override;
  void pause(std::chrono::milliseconds duration) override;
  void message_box(std::u16string_view text, std::u16string_view title, unsigned icon) override;
  OsResult<> open_address(std::u16string_view address) override;

 private:
  Path package_folder_;
};

}  // namespace pelvane::win32
