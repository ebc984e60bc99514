/*
 * Provides the folder the installer takes its files from. When at least one carried file is found
 * among the program's resources, open() creates a randomly named folder under the temp folder,
 * writes the files there with their recorded times, and hands back a Package that deletes them on
 * destruction. Otherwise it returns the folder of the program file itself, which is not owned and
 * never deleted. Failures travel up as a PathError that pairs the system's error with the path
 * concerned, empty if none was known yet.
 */
#include "package.hpp"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "carried_ids.h"
#include "pelvane/paths.hpp"
#include "pelvane/values.hpp"
#include "wide.hpp"
#include "win32_system.hpp"

namespace pelvane::win32 {

namespace {

struct Carried {
  int id;
  std::u16string_view name;
};
// The order matters: an entry's index here is also the line of its time in the
// PELVANE_CARRIED_TIMES resource.
constexpr std::array kCarried{Carried{PELVANE_CARRIED_EXECUTABLE, EXECUTABLE_NAME},
                              Carried{PELVANE_CARRIED_SCRIPT, CMD_NAME}};

std::unexpected<OsError> last_error() { return std::unexpected(os_error(GetLastError())); }

HRSRC find_carried(int id) { return FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */); }

// Strips the "\\?\" or "\\?\UNC\" prefix GetFinalPathNameByHandleW puts in front.
std::wstring without_long_prefix(std::wstring path) {
  // This longer prefix must be tested first, since it also starts with the shorter one. Cutting 7
  // units keeps the backslash before the server, so "\\?\UNC\srv\share" becomes "\srv\share" and,
  // with one more in front, "\\srv\share".
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\" + path.substr(7);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

std::expected<std::wstring, OsError> own_program_file() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return last_error();
    // A path that does not fit is cut off and the buffer size returned, so only a smaller length
    // proves the path complete.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Resolve links so that the package folder is where the file really lies.
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Resolving is an extra: if the file can't be opened, or its final path can't be read below, the
  // path as the system gave it still serves.
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  // When the buffer is too small the call returns the size it needs, terminating null included, so
  // one retry with that size is enough.
  if (length >= resolved.size()) {
    resolved.resize(length);
    length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  }
  CloseHandle(file);
  if (length == 0 || length >= resolved.size()) return path;
  resolved.resize(length);
  return without_long_prefix(std::move(resolved));
}

std::expected<std::wstring, OsError> random_name() {
  // rand_s draws from the system's cryptographic generator.
  std::wstring name = L"pelvane-setup-";
  constexpr std::wstring_view kHex = L"0123456789abcdef";
  // Four 32-bit words of eight hex digits each, lowest digit first, make 32 digits or 128 random
  // bits.
  for (int word = 0; word < 4; ++word) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return std::unexpected(os_error(ERROR_GEN_FAILURE));
    for (int digit = 0; digit < 8; ++digit, value >>= 4) name.push_back(kHex[value & 0x0F]);
  }
  return name;
}

std::unexpected<PathError> failed_at(const Path& path, const OsError& error) {
  return std::unexpected(PathError{path, error});
}

// A folder that did not exist before and that nobody else can have prepared:
// CreateDirectoryW fails on an existing name, so a hit means try another.
std::expected<Path, PathError> create_private_folder() {
  std::wstring temp(MAX_PATH + 1, L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
  if (length == 0 || length > temp.size()) return failed_at({}, os_error(GetLastError()));
  temp.resize(length);
  Path folder;
  for (int attempt = 0; attempt < 8; ++attempt) {
    auto name = random_name();
    if (!name) return failed_at(narrow_units(temp), name.error());
    folder = join(narrow_units(temp), narrow_units(*name));
    if (CreateDirectoryW(wide(folder).c_str(), nullptr)) return folder;
    const DWORD error = GetLastError();
    // Another name would not help against a missing temp folder or denied access, so only a name
    // already taken leads to a new attempt.
    if (error != ERROR_ALREADY_EXISTS) return failed_at(folder, os_error(error));
  }
  return failed_at(folder, os_error(ERROR_ALREADY_EXISTS));
}

// The view points into the loaded program image, so nothing is freed and it stays valid while the
// program runs. A null data pointer, not a zero size, is how the caller recognizes a failure.
std::string_view resource_bytes(HRSRC resource) {
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
  if (data == nullptr) return {};
  return {static_cast<const char*>(data), SizeofResource(nullptr, resource)};
}

// The modification time recorded at build time for the index-th carried
// file, so that what is installed keeps the date of what was built.
std::optional<FILETIME> carried_time(std::size_t index) {
  HRSRC resource = find_carried(PELVANE_CARRIED_TIMES);
  if (resource == nullptr) return std::nullopt;
  std::string_view lines = resource_bytes(resource);
  // Skips `index` lines. If the text has fewer, the view ends up empty, no digit is found and the
  // file simply gets no recorded time.
  for (std::size_t line = 0; line < index && !lines.empty(); ++line) {
    const std::size_t end = lines.find('\n');
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
  }
  unsigned long long seconds = 0;
  std::size_t digits = 0;
  for (; digits < lines.size() && lines[digits] >= '0' && lines[digits] <= '9'; ++digits) {
    seconds = seconds * 10 + static_cast<unsigned long long>(lines[digits] - '0');
  }
  // Twelve digits at most keep the arithmetic below in range: 999'999'999'999 seconds come to
  // about 1.01e19 ticks, and 64 bits hold about 1.84e19. Longer input may wrap in the loop, but
  // its result is dropped here.
  if (digits == 0 || digits > 12) return std::nullopt;
  // FILETIME counts 100 ns from 1601; Unix time counts seconds from 1970.
  constexpr unsigned long long kEpochDifference = 11'644'473'600ULL;
  // Second 0 of 1970 becomes 116'444'736'000'000'000 ticks, split below into the low and high 32
  // bits.
  const unsigned long long ticks = (seconds + kEpochDifference) * 10'000'000ULL;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFULL), static_cast<DWORD>(ticks >> 32)};
}

OsResult<> write_new_file(const Path& path, std::string_view bytes, std::optional<FILETIME> modified) {
  // CREATE_NEW refuses an existing name, so nothing already there is overwritten, and the share
  // mode of 0 keeps others out while the file is written.
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  DWORD written = 0;
  const auto size = static_cast<DWORD>(bytes.size());
  BOOL ok = WriteFile(file, bytes.data(), size, &written, nullptr) && written == size;
  if (ok && modified) ok = SetFileTime(file, nullptr, nullptr, &*modified);
  // Read before CloseHandle, which may replace the code. A short write need not set one, hence the
  // ERROR_WRITE_FAULT below.
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) return std::unexpected(os_error(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error));
  return {};
}

}  // namespace

Package::Package(Path folder, bool owned) : folder_(std::move(folder)), owned_(owned) {}

// Ownership leaves the source, so its destructor does nothing and the folder is not deleted under
// the new object.
Package::Package(Package&& other) noexcept
    : folder_(std::move(other.folder_)), owned_(std::exchange(other.owned_, false)),
      unpacked_(std::move(other.unpacked_)) {}

Package::~Package() {
  if (!owned_) return;
  // RemoveDirectoryW removes only an empty folder, so the files have to go first.
  for (const Path& file : unpacked_) DeleteFileW(wide(file).c_str());
  RemoveDirectoryW(wide(folder_).c_str());
}

std::expected<Package, PathError> Package::open() {
  bool carries = false;
  for (const Carried& file : kCarried) carries = carries || find_carried(file.id) != nullptr;
  if (!carries) {
    auto program = own_program_file();
    if (!program) return failed_at({}, program.error());
    const std::size_t slash = program->find_last_of(L'\\');
    // "C:\Setup\setup.exe" has its last backslash at 8 and gives "C:\Setup".
    return Package(narrow_units(program->substr(0, slash == std::wstring::npos ? 0 : slash)), false);
  }

  auto folder = create_private_folder();
  if (!folder) return std::unexpected(folder.error());
  // Takes ownership before the first file is written, so that an early return below runs the
  // destructor over the files listed so far.
  Package package(*folder, true);
  for (std::size_t index = 0; index < kCarried.size(); ++index) {
    // A resource missing from the build leaves its file missing, which the
    // install flow then reports as a damaged package.
    HRSRC resource = find_carried(kCarried[index].id);
    if (resource == nullptr) continue;
    const Path path = join(package.folder_, kCarried[index].name);
    const std::string_view bytes = resource_bytes(resource);
    if (bytes.data() == nullptr) return failed_at(path, os_error(GetLastError()));
    if (auto written = write_new_file(path, bytes, carried_time(index)); !written) {
      return failed_at(path, written.error());
    }
    package.unpacked_.push_back(path);
  }
  return package;
}

}  // namespace pelvane::win32
