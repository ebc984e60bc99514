// The Windows operations the install flow needs, as one small interface: the
// real program implements it over Win32, the unit tests over a fake. Off
// Windows there is no such system, only a place for the installer's messages.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelvane {

/// A Windows path in its native form, UTF-16 as the system keeps it.
using Path = std::u16string;

/// A failed system call: the system's error code and its own description.
struct OsError {
  std::uint32_t code = 0;
  std::u16string description;
};

/// The outcome of a system call.
template <class T = void>
using OsResult = std::expected<T, OsError>;

/// A failed system call that worked through several paths: the one it
/// failed on, and what the system said.
struct PathError {
  Path path;
  OsError error;
};

/// Windows error codes that mean "someone else holds the file".
inline constexpr std::uint32_t ERROR_CODE_ACCESS_DENIED = 5;
/// The file is open elsewhere without sharing.
inline constexpr std::uint32_t ERROR_CODE_SHARING_VIOLATION = 32;
/// A range of the file is locked elsewhere.
inline constexpr std::uint32_t ERROR_CODE_LOCK_VIOLATION = 33;

/// Whether the system reported access denied, a sharing or a lock violation.
bool is_access_denied(const OsError& error);

/// One REG_SZ value; an empty name is the key's default value.
struct RegistryValue {
  std::u16string name;
  std::u16string data;
};

/// Where the installer's messages reach the user: message boxes on Windows,
/// standard error elsewhere.
class Messages {
 public:
  virtual ~Messages() = default;

  /// Shows a box with the OK button and the given icon flag; returns when closed.
  virtual void message_box(std::u16string_view text, std::u16string_view title, unsigned icon) = 0;
};

/// The operations of the install flow that reach Windows, the only system it
/// can install on.
class System : public Messages {
 public:
  /// An environment variable's value, or nothing when it is not set.
  virtual std::optional<std::u16string> environment(std::u16string_view name) const = 0;
  /// The folder that holds the carried files.
  virtual Path package_folder() const = 0;
  /// The system folder, where the system's own tools live.
  virtual Path system_folder() const = 0;
  /// Whether the path names a regular file (not a folder, not missing).
  virtual bool is_regular_file(const Path& path) const = 0;
  /// Creates the folder and any missing parents; an existing folder is fine.
  /// A failure names the level that could not be made.
  virtual std::expected<void, PathError> create_folders(const Path& folder) = 0;
  /// Lets a copy overwrite what an earlier run left at `path`: a file loses
  /// its read-only and hidden attributes, a missing path needs nothing, and
  /// anything that is not a file (a folder) fails.
  virtual OsResult<> make_overwritable(const Path& path) = 0;
  /// Whether a file could be renamed onto `path`: a file there (whatever its
  /// attributes, which stay) or nothing is fine, and anything else (a folder)
  /// fails as a name that is taken.
  virtual OsResult<> check_replaceable(const Path& path) = 0;
  /// Takes the read-only attribute off a file and keeps its others.
  virtual OsResult<> clear_read_only(const Path& path) = 0;
  /// Copies a file over any existing one, with its modification time and attributes.
  virtual OsResult<> copy_file(const Path& from, const Path& to) = 0;
  /// Renames a file onto another in one step, replacing it.
  virtual OsResult<> rename_replace(const Path& from, const Path& to) = 0;
  /// Creates or opens a key under HKEY_CURRENT_USER, sets the values in order, closes it.
  virtual OsResult<> write_registry(std::u16string_view key, std::span<const RegistryValue> values) = 0;
  /// Runs a program without a window, output to the null device, and waits for it.
  virtual OsResult<> run_hidden(const Path& program, std::span<const std::u16string> arguments) = 0;
  /// Starts a program detached, in its own process group, inheriting no handles.
  virtual OsResult<> start_detached(const Path& program, const Path& working_folder) = 0;
  /// Waits for the given time.
  virtual void pause(std::chrono::milliseconds duration) = 0;
  /// Asks the default browser to open an address.
  virtual OsResult<> open_address(std::u16string_view address) = 0;
};

}  // namespace pelvane
