#include "package.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <array>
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
constexpr std::array kCarried{Carried{PELVANE_CARRIED_EXECUTABLE, EXECUTABLE_NAME},
                              Carried{PELVANE_CARRIED_SCRIPT, CMD_NAME}};

std::unexpected<OsError> last_error() { return std::unexpected(os_error(GetLastError())); }

HRSRC find_carried(int id) { return FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */); }

// Strips the "\\?\" or "\\?\UNC\" prefix GetFinalPathNameByHandleW puts in front.
std::wstring without_long_prefix(std::wstring path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\" + path.substr(7);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

std::expected<std::wstring, OsError> own_program_file() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return last_error();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Resolve links so that the package folder is where the file really lies.
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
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
  std::array<unsigned char, 16> bytes{};
  const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) return std::unexpected(os_error(ERROR_GEN_FAILURE));
  std::wstring name = L"pelvane-setup-";
  constexpr std::wstring_view kHex = L"0123456789abcdef";
  for (const unsigned char byte : bytes) {
    name.push_back(kHex[byte >> 4]);
    name.push_back(kHex[byte & 0x0F]);
  }
  return name;
}

// A folder that did not exist before and that nobody else can have prepared:
// CreateDirectoryW fails on an existing name, so a hit means try another.
std::expected<Path, OsError> create_private_folder() {
  std::wstring temp(MAX_PATH + 1, L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
  if (length == 0 || length > temp.size()) return last_error();
  temp.resize(length);
  for (int attempt = 0; attempt < 8; ++attempt) {
    auto name = random_name();
    if (!name) return std::unexpected(name.error());
    const Path folder = join(narrow_units(temp), narrow_units(*name));
    if (CreateDirectoryW(wide(folder).c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return last_error();
  }
  return std::unexpected(os_error(ERROR_ALREADY_EXISTS));
}

OsResult<> write_new_file(const Path& path, const void* data, DWORD size) {
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  DWORD written = 0;
  const BOOL ok = WriteFile(file, data, size, &written, nullptr) && written == size;
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) return std::unexpected(os_error(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error));
  return {};
}

}  // namespace

Package::Package(Path folder, bool owned) : folder_(std::move(folder)), owned_(owned) {}

Package::Package(Package&& other) noexcept
    : folder_(std::move(other.folder_)), owned_(std::exchange(other.owned_, false)),
      unpacked_(std::move(other.unpacked_)) {}

Package::~Package() {
  if (!owned_) return;
  for (const Path& file : unpacked_) DeleteFileW(wide(file).c_str());
  RemoveDirectoryW(wide(folder_).c_str());
}

std::expected<Package, OsError> Package::open() {
  bool carries = false;
  for (const Carried& file : kCarried) carries = carries || find_carried(file.id) != nullptr;
  if (!carries) {
    auto program = own_program_file();
    if (!program) return std::unexpected(program.error());
    const std::size_t slash = program->find_last_of(L'\\');
    return Package(narrow_units(program->substr(0, slash == std::wstring::npos ? 0 : slash)), false);
  }

  auto folder = create_private_folder();
  if (!folder) return std::unexpected(folder.error());
  Package package(*folder, true);
  for (const Carried& file : kCarried) {
    // A resource missing from the build leaves its file missing, which the
    // install flow then reports as a damaged package.
    HRSRC resource = find_carried(file.id);
    if (resource == nullptr) continue;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
    if (data == nullptr) return std::unexpected(os_error(GetLastError()));
    const Path path = join(package.folder_, file.name);
    if (auto written = write_new_file(path, data, SizeofResource(nullptr, resource)); !written) {
      return std::unexpected(written.error());
    }
    package.unpacked_.push_back(path);
  }
  return package;
}

}  // namespace pelvane::win32
