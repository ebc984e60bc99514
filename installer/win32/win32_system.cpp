/*
 * Carries out the install flow's system operations through Win32 calls. Paths and texts arrive as
 * char16_t and are widened just before a call. Failures come back as an OsError, which os_error()
 * builds from the code and the system's own message text, so the code has to be fetched before
 * another call can replace it. The file operations are separate steps that the caller combines:
 * checking or clearing a target's attributes, copying, then renaming. Apart from the package
 * folder given to the constructor, the object keeps no state between calls.
 */
#include "win32_system.hpp"

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "pelvane/command_line.hpp"
#include "wide.hpp"

namespace pelvane::win32 {

namespace {

// Belongs directly after the failed call, since a later one may overwrite the thread's error code.
std::unexpected<OsError> last_error() { return std::unexpected(os_error(GetLastError())); }

// Closes a kernel handle when it goes out of scope.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// A path whose attributes can't be read counts as no folder, whatever the reason.
bool is_folder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Where the first folder below the root begins: after "C:\", after
// "\\server\share\", or at the start of a relative path.
std::size_t root_length(const std::wstring& path) {
  // "C:\Users" gives 3 and the drive-relative "C:work" gives 2.
  if (path.size() >= 2 && path[1] == L':') return path.size() > 2 && path[2] == L'\\' ? 3 : 2;
  if (path.starts_with(L"\\\\")) {
    std::size_t end = path.find(L'\\', 2);                     // after the server
    if (end != std::wstring::npos) end = path.find(L'\\', end + 1);  // after the share
    // In "\\srv\share\a" the backslashes after server and share are at 5 and 11, so the first
    // folder starts at 12. With nothing below the share the whole path is root and create_folders
    // has nothing to make.
    return end == std::wstring::npos ? path.size() : end + 1;
  }
  return path.starts_with(L"\\") ? 1 : 0;
}

// The attributes of the file at `path`, nothing when nothing is there, and
// a failure when something other than a file is.
OsResult<std::optional<DWORD>> file_attributes(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Only a missing file counts as "nothing there". A missing parent folder is reported with a
    // different code and stays a failure.
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
    return std::unexpected(os_error(error));
  }
  // A folder (or a device) by that name is no file a copy or a rename could replace.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return std::unexpected(os_error(ERROR_ALREADY_EXISTS));
  }
  return attributes;
}

}  // namespace

OsError os_error(unsigned long code) {
  std::array<wchar_t, 512> buffer{};
  // IGNORE_INSERTS leaves placeholders such as %1 in the message as they are, because no arguments
  // are passed for them. If no text is found or it does not fit, the length is 0 and the fallback
  // below applies.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      code, 0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  std::wstring text(buffer.data(), length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) text = L"Unknown error.";
  return OsError{static_cast<std::uint32_t>(code), narrow_units(text)};
}

Win32System::Win32System(Path package_folder) : package_folder_(std::move(package_folder)) {}

std::optional<std::u16string> Win32System::environment(std::u16string_view name) const {
  const std::wstring variable = wide(name);
  // A result of 0 can mean an empty variable as well as a missing one. Clearing the code first
  // ensures that an ERROR_ENVVAR_NOT_FOUND seen afterwards comes from this call and not from an
  // older one.
  SetLastError(ERROR_SUCCESS);
  DWORD needed = GetEnvironmentVariableW(variable.c_str(), nullptr, 0);
  if (needed == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::u16string();
  }
  std::wstring value;
  // The variable may grow between the two calls; read until it fits.
  for (;;) {
    value.assign(needed, L'\0');
    const DWORD written = GetEnvironmentVariableW(variable.c_str(), value.data(), needed);
    if (written == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::u16string();
    }
    // On success the count leaves out the terminating null and so is below `needed`; if the value
    // has outgrown the buffer, the count is the new size with the null included.
    if (written < needed) {
      value.resize(written);
      return narrow_units(value);
    }
    needed = written;
  }
}

Path Win32System::package_folder() const { return package_folder_; }

Path Win32System::system_folder() const {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    // The length follows the same pattern: below the buffer size it is the finished path,
    // otherwise the size to retry with. A failed call returns 0 and so yields an empty path.
    if (length < folder.size()) {
      folder.resize(length);
      return narrow_units(folder);
    }
    folder.assign(length, L'\0');
  }
}

bool Win32System::is_regular_file(const Path& path) const {
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::expected<void, PathError> Win32System::create_folders(const Path& folder) {
  const std::wstring path = wide(folder);
  // Starts below the root, which can't be created. For "C:\A\B" the loop handles "C:\A" and then
  // "C:\A\B", so a parent always exists before its child is made.
  std::size_t position = root_length(path);
  while (position <= path.size()) {
    std::size_t end = path.find(L'\\', position);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring prefix = path.substr(0, end);
    // An empty component, from a doubled or trailing backslash, is skipped. Folders already there
    // are not passed to CreateDirectoryW, which may answer with denied access instead of "already
    // exists".
    if (end > position && !is_folder(prefix)) {
      if (!CreateDirectoryW(prefix.c_str(), nullptr)) {
        const DWORD error = GetLastError();
        // Another process may have made it in the meantime; a file there is not a folder.
        if (error != ERROR_ALREADY_EXISTS || !is_folder(prefix)) {
          // Names the folder that could not be made, which may be a parent of the one asked for.
          return std::unexpected(PathError{narrow_units(prefix), os_error(error)});
        }
      }
    }
    // After the last component this is one past the size, which ends the loop.
    position = end + 1;
  }
  return {};
}

OsResult<> Win32System::make_overwritable(const Path& path) {
  const std::wstring name = wide(path);
  const auto found = file_attributes(name);
  if (!found) return std::unexpected(found.error());
  // No file there means nothing can refuse the copy, so that is a success.
  if (!*found) return {};
  const DWORD attributes = **found;
  // CopyFileW refuses to overwrite a read-only or a hidden file.
  constexpr DWORD kRefusing = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  if ((attributes & kRefusing) == 0) return {};
  const DWORD kept = attributes & ~kRefusing;
  // The other attributes are kept: read-only plus archive, 0x21, becomes 0x20. If none remain,
  // FILE_ATTRIBUTE_NORMAL is what stands for "no attributes".
  if (!SetFileAttributesW(name.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept)) return last_error();
  return {};
}

// Makes the same check as make_overwritable but changes nothing: a missing file passes, while a
// folder or device by that name fails.
OsResult<> Win32System::check_replaceable(const Path& path) {
  const auto found = file_attributes(wide(path));
  if (!found) return std::unexpected(found.error());
  return {};
}

// Unlike make_overwritable, this treats a missing file as a failure and leaves the hidden
// attribute alone.
OsResult<> Win32System::clear_read_only(const Path& path) {
  const std::wstring name = wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  constexpr DWORD kReadOnly = FILE_ATTRIBUTE_READONLY;
  if ((attributes & kReadOnly) == 0) return {};
  const DWORD kept = attributes & ~kReadOnly;
  if (!SetFileAttributesW(name.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept)) return last_error();
  return {};
}

OsResult<> Win32System::copy_file(const Path& from, const Path& to) {
  // CopyFileW takes over the source's last-write time and attributes.
  if (!CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE)) return last_error();
  return {};
}

OsResult<> Win32System::rename_replace(const Path& from, const Path& to) {
  // Write-through makes the call return only after the move has reached the disk. Copying is not
  // allowed as a fallback, so both paths must be on the same volume.
  if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return last_error();
  }
  return {};
}

// Values are written one at a time and the first failure ends the loop, leaving those before it in
// place. The registry functions return their error code directly, so GetLastError is not asked
// here.
OsResult<> Win32System::write_registry(std::u16string_view key, std::span<const RegistryValue> values) {
  HKEY raw = nullptr;
  const LSTATUS created = RegCreateKeyExW(HKEY_CURRENT_USER, wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_SET_VALUE, nullptr, &raw, nullptr);
  if (created != ERROR_SUCCESS) return std::unexpected(os_error(static_cast<unsigned long>(created)));
  const UniqueKey opened(raw);
  for (const RegistryValue& value : values) {
    const std::wstring name = wide(value.name);
    const std::wstring data = wide(value.data);
    // REG_SZ data are counted in bytes and include the terminating null.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    // An empty name addresses the key's default value. The byte count for "ab" is (2 + 1) * 2 = 6.
    const LSTATUS set = RegSetValueExW(opened.get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    if (set != ERROR_SUCCESS) return std::unexpected(os_error(static_cast<unsigned long>(set)));
  }
  return {};
}

// Starts the program without a console window, with its standard streams on the null device, and
// blocks until it ends. The exit code is not read: success means only that the program was started
// and waited for.
OsResult<> Win32System::run_hidden(const Path& program, std::span<const std::u16string> arguments) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const UniqueHandle null_device(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &inheritable, OPEN_EXISTING, 0, nullptr));
  // CreateFileW signals failure with INVALID_HANDLE_VALUE, which is not null, so the pointer's own
  // test would miss it.
  if (null_device.get() == INVALID_HANDLE_VALUE) return last_error();

  // Only the null device is handed down, whatever else is inheritable here.
  SIZE_T attribute_size = 0;
  // This first call is expected to fail; it only reports how many bytes a list with one attribute
  // takes.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attribute_size);
  std::vector<unsigned char> attribute_storage(attribute_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attribute_size)) return last_error();
  // The attribute list stores a pointer to this variable, not the handle itself, so it has to live
  // until the list is deleted.
  HANDLE inherited = null_device.get();
  const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                                sizeof(inherited), nullptr, nullptr);
  if (!listed) {
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    return std::unexpected(os_error(error));
  }

  STARTUPINFOEXW startup{};
  // The size of the extended structure, together with EXTENDED_STARTUPINFO_PRESENT below, makes
  // CreateProcessW look at the attribute list.
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null_device.get();
  startup.StartupInfo.hStdOutput = null_device.get();
  startup.StartupInfo.hStdError = null_device.get();
  startup.lpAttributeList = attributes;

  const std::wstring application = wide(program);
  // Not const, because CreateProcessW may write into the command line buffer.
  std::wstring line = wide(command_line(program, arguments));
  PROCESS_INFORMATION process{};
  // Inheritance has to be on for the handle list to work; the list then narrows it to the null
  // device.
  const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                      &startup.StartupInfo, &process);
  // Saved before the list is deleted, which could change the code.
  const DWORD error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (!started) return std::unexpected(os_error(error));
  const UniqueHandle process_handle(process.hProcess);
  const UniqueHandle thread_handle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  return {};
}

// Returns as soon as the process exists, without waiting for it. No handles are inherited, and the
// working folder is passed explicitly so that the program does not take over the installer's own.
OsResult<> Win32System::start_detached(const Path& program, const Path& working_folder) {
  const std::wstring application = wide(program);
  std::wstring line = wide(command_line(program, {}));
  const std::wstring folder = wide(working_folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, nullptr, folder.c_str(), &startup, &process)) {
    return last_error();
  }
  // The bridge runs on by itself; the installer keeps no hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

void Win32System::pause(std::chrono::milliseconds duration) { Sleep(static_cast<DWORD>(duration.count())); }

// Blocks until the user closes the box. `icon` is combined with the button flags, so it has to be
// one of the MB_ICON values or 0.
void Win32System::message_box(std::u16string_view text, std::u16string_view title, unsigned icon) {
  MessageBoxW(nullptr, wide(text).c_str(), wide(title).c_str(), MB_OK | icon);
}

OsResult<> Win32System::open_address(std::u16string_view address) {
  auto* const result = ShellExecuteW(nullptr, L"open", wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW reports success as a value above 32, for compatibility.
  const auto code = reinterpret_cast<INT_PTR>(result);
  if (code <= 32) return std::unexpected(os_error(static_cast<unsigned long>(code)));
  return {};
}

}  // namespace pelvane::win32
