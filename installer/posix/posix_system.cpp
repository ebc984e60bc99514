/*
 * Answers the install flow's requests where there is no Windows: queries return nothing, an empty
 * path or false, and operations that can fail return one shared error without trying anything.
 * Only message_box has an effect, on standard error. No call changes any state, so their order
 * does not matter.
 */
#include "posix_system.hpp"

#include <cstdio>
#include <string>

#include "pelvane/text.hpp"

namespace pelvane::posix {
namespace {

// Windows' ERROR_NOT_SUPPORTED: nothing here can reach Windows.
const OsError kUnsupported{50, u"Not supported on this system."};

}  // namespace

bool PosixSystem::is_windows() const { return false; }
std::optional<std::u16string> PosixSystem::environment(std::u16string_view) const { return std::nullopt; }
Path PosixSystem::package_folder() const { return {}; }
Path PosixSystem::system_folder() const { return {}; }
bool PosixSystem::is_regular_file(const Path&) const { return false; }
// The whole folder is named as the level that failed, since no parent is tried first.
std::expected<void, PathError> PosixSystem::create_folders(const Path& folder) {
  return std::unexpected(PathError{folder, kUnsupported});
}
OsResult<> PosixSystem::make_overwritable(const Path&) { return std::unexpected(kUnsupported); }
OsResult<> PosixSystem::clear_read_only(const Path&) { return std::unexpected(kUnsupported); }
OsResult<> PosixSystem::copy_file(const Path&, const Path&) { return std::unexpected(kUnsupported); }
OsResult<> PosixSystem::rename_replace(const Path&, const Path&) { return std::unexpected(kUnsupported); }
OsResult<> PosixSystem::write_registry(std::u16string_view, std::span<const RegistryValue>) {
  return std::unexpected(kUnsupported);
}
OsResult<> PosixSystem::run_hidden(const Path&, std::span<const std::u16string>) {
  return std::unexpected(kUnsupported);
}
OsResult<> PosixSystem::start_detached(const Path&, const Path&) { return std::unexpected(kUnsupported); }
// Returns at once, so a loop that pauses between attempts runs them back to back.
void PosixSystem::pause(std::chrono::milliseconds) {}
// Title and icon are dropped, so an error and a notice differ only by their text.
void PosixSystem::message_box(std::u16string_view text, std::u16string_view, unsigned) {
  const std::string line = to_utf8(text) + "\n";
  std::fputs(line.c_str(), stderr);
}
OsResult<> PosixSystem::open_address(std::u16string_view) { return std::unexpected(kUnsupported); }

}  // namespace pelvane::posix
