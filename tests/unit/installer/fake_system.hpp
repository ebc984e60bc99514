// An in-memory Windows for the install flow: folders, files, the current
// user's registry, running processes and message boxes, with faults that a
// test injects by operation and path.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pelvane/system.hpp"

namespace pelvane::testing {

/// A file's content and the metadata a copy must carry over.
struct FakeFile {
  std::string content;
  std::int64_t modified = 0;
  std::uint32_t attributes = 0;
  bool operator==(const FakeFile&) const = default;
};

/// A running process: its image, arguments and working folder.
struct FakeProcess {
  Path image;
  std::vector<std::u16string> arguments;
  Path working_folder;
  bool operator==(const FakeProcess&) const = default;
};

/// One message box as the user saw it.
struct Box {
  std::u16string text;
  std::u16string title;
  unsigned icon = 0;
};

/// File attributes the fake knows, as Windows numbers them.
inline constexpr std::uint32_t kFakeReadOnly = 0x01;
/// Hidden from listings; a copy refuses to overwrite it, as a read-only one.
inline constexpr std::uint32_t kFakeHidden = 0x02;
/// Set on every file written, as Windows does.
inline constexpr std::uint32_t kFakeArchive = 0x20;

/// A row of a table over a file's attributes, named for the test's name.
struct AttributesCase {
  const char* name;
  std::uint32_t attributes;
  friend void PrintTo(const AttributesCase& c, std::ostream* os) { *os << c.name; }
};

/// The operations a test can make fail, one for each `System` operation
/// that can fail, named as it is.
enum class Operation {
  create_folders,
  make_overwritable,
  check_replaceable,
  clear_read_only,
  copy_file,
  rename_replace,
  write_registry,
  run_hidden,
  start_detached,
  open_address,
};

/// Makes an operation on a path containing `path` fail with `error`, `times`
/// times (negative: always). The path an operation is matched on: the level
/// being made, the path checked or cleared, the copy's or the rename's
/// destination, the registry key, the program, the address.
struct Fault {
  Operation operation;
  std::u16string path;
  OsError error;
  int times = -1;
};

/// The current user's registry: key, then value name, then data.
using Registry = std::map<std::u16string, std::map<std::u16string, std::u16string>>;

/// What the flow can change; two snapshots compare equal when nothing changed.
struct Snapshot {
  std::set<Path> folders;
  std::map<Path, FakeFile> files;
  Registry registry;
  std::vector<FakeProcess> processes;
  bool operator==(const Snapshot&) const = default;
};

/// Windows error codes the fake reports.
inline constexpr std::uint32_t kFakeFileNotFound = 2;
/// A missing folder on the way.
inline constexpr std::uint32_t kFakePathNotFound = 3;
/// A name that is taken by something else.
inline constexpr std::uint32_t kFakeAlreadyExists = 183;
/// A disk without room: neither a lock nor retried.
inline constexpr std::uint32_t kFakeDiskFull = 112;

class FakeSystem final : public System {
 public:
  /// A Windows user whose package holds both carried files.
  static FakeSystem with_package();

  std::optional<std::u16string> local_app_data = u"C:\\Users\\user\\AppData\\Local";
  Path package = u"C:\\Temp\\pelvane-setup-1f2e";
  Path system32 = u"C:\\windows\\system32";
  Snapshot state;
  std::vector<Fault> faults;

  /// Every call, in order, as readable UTF-8 lines.
  std::vector<std::string> log;
  std::vector<Box> boxes;
  std::vector<std::u16string> opened_addresses;
  std::chrono::milliseconds paused{0};
  int copy_attempts_to_temporary = 0;

  /// Adds a folder and all its parents.
  void add_folder(const Path& folder);
  /// Adds a file, and the folders above it.
  void add_file(const Path& path, FakeFile file);
  /// Lets a process run, holding its image file open.
  void run(FakeProcess process);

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
  std::optional<OsError> fault(Operation operation, std::u16string_view path);
  bool held(const Path& path) const;
  bool is_folder(const Path& path) const;
};

/// A denial of the kind the flow retries.
OsError denied(std::uint32_t code = ERROR_CODE_ACCESS_DENIED);

/// Any other failure, not retried.
OsError disk_full();

}  // namespace pelvane::testing
