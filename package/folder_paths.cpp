/*
 * Answers whether one folder lies inside another, whether two are the same, and whether a folder
 * can be used for files of a given name length. Each question first resolves its paths into the
 * part that exists on disk and the names still missing below it. Comparison then goes by text and,
 * where that finds no match, by file identity, so that links and different spellings of one folder
 * are recognized. Whatever can't be determined is reported as unknown and not as a no.
 */
#include "folder_paths.hpp"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace dromik::package {
namespace {

// CreateDirectoryW leaves room below MAX_PATH for an 8.3 name.
constexpr std::size_t kLongestFolder = MAX_PATH - 12 - 1;
// MAX_PATH is 260 and counts the terminating null, which leaves 259 characters for a file and 247
// for a folder.
constexpr std::size_t kLongestFile = MAX_PATH - 1;

// A folder resolved: its full long path, its parts that exist from the drive
// root down (the root first), and the names below the deepest of them.
struct Resolved {
  std::wstring path;
  // These are full paths, one per level, whereas `missing` holds bare names.
  std::vector<std::wstring> existing;
  std::vector<std::wstring> missing;
  bool file_in_place = false;  // the deepest existing part is a file
};

// Volume serial number and file index together identify a file or folder by whatever path it was
// opened.
struct FileId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// Relative paths, network shares and forms without a backslash after the colon fail this test, and
// resolve() then gives no result.
bool is_drive_path(const std::wstring& path) {
  return path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && path[2] == L'\\';
}

bool equal_names(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::optional<std::wstring> full_path(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // The first call's size includes the terminating null and the second call's count does not, so a
  // count that reaches `size` means the path no longer fits.
  if (written == 0 || written >= size) return std::nullopt;
  full.resize(written);
  return full;
}

// Turns short 8.3 names into their long form. The path has to exist for that, which is why
// resolve() applies it only to parts it has found.
std::optional<std::wstring> long_path(const std::wstring& path) {
  const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring text(size, L'\0');
  const DWORD written = GetLongPathNameW(path.c_str(), text.data(), size);
  if (written == 0 || written >= size) return std::nullopt;
  text.resize(written);
  return text;
}

std::vector<std::wstring> names_of(const std::wstring& path) {
  std::vector<std::wstring> names;
  // Skips the drive root, "C:\". Empty names are left out: "C:\a\\b\" gives "a" and "b".
  std::size_t start = 3;
  while (start < path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::wstring joined(const std::wstring& folder, const std::wstring& name) {
  // A drive root already ends in a backslash and must not get a second. `folder` must not be
  // empty, as back() needs a character.
  return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// The drive root, then each name below it, while they exist; the walk stops
// at a file, below which nothing can exist.
std::optional<Resolved> resolve(const std::wstring& given) {
  if (!is_drive_path(given)) return std::nullopt;
  const auto full = full_path(given);
  // Making the path absolute also removes "." and "..", and the outcome need not be a drive path
  // any more, so it is tested again.
  if (!full || !is_drive_path(*full)) return std::nullopt;
  Resolved resolved;
  std::wstring at = full->substr(0, 3);
  const std::vector<std::wstring> names = names_of(*full);
  std::size_t next = 0;
  // Without the drive, `existing` stays empty and all names count as missing.
  if (GetFileAttributesW(at.c_str()) != INVALID_FILE_ATTRIBUTES) {
    for (;;) {
      const auto longer = long_path(at);
      if (!longer) return std::nullopt;
      at = *longer;
      resolved.existing.push_back(at);
      const DWORD attributes = GetFileAttributesW(at.c_str());
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        resolved.file_in_place = true;
        break;
      }
      if (next == names.size()) break;
      const std::wstring below = joined(at, names[next]);
      if (GetFileAttributesW(below.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only "not found" proves that a name is missing. After any other error, such as denied
        // access, the part may well exist, so there is no result at all.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return std::nullopt;
        break;
      }
      at = below;
      ++next;
    }
  }
  // `next` is the number of names found. If only "C:\a" exists of "C:\a\b\c", then `existing`
  // holds "C:\" and "C:\a", and `missing` holds "b" and "c".
  resolved.missing.assign(names.begin() + static_cast<std::ptrdiff_t>(next), names.end());
  resolved.path = at;
  for (const std::wstring& name : resolved.missing) resolved.path = joined(resolved.path, name);
  return resolved;
}

std::optional<FileId> identity(const std::wstring& path) {
  // The backup flag is needed to open a folder this way. Links are followed, so a link has the
  // identity of its target.
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL read = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!read) return std::nullopt;
  return FileId{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// `path` is `outer` or below it, as texts (names compared as Windows does,
// regardless of case).
bool text_inside(const std::wstring& path, const std::wstring& outer) {
  if (path.size() < outer.size()) return false;
  if (!equal_names(path.substr(0, outer.size()), outer)) return false;
  // The match has to end at a separator: "C:\ab" begins with "C:\a" but is not inside it. An outer
  // drive root brings its own backslash.
  return path.size() == outer.size() || outer.back() == L'\\' || path[outer.size()] == L'\\';
}

Answer inside(const Resolved& folder, const Resolved& outer) {
  // Equal text settles it without opening anything; a mismatch proves nothing yet, as a link may
  // lead to the same place.
  if (text_inside(folder.path, outer.path)) return Answer::yes;
  if (outer.existing.empty() || folder.existing.empty()) return Answer::no;
  const auto outer_id = identity(outer.existing.back());
  if (!outer_id) return Answer::unknown;
  if (outer.missing.empty()) {
    // The outer folder exists: one of the folder's existing parts is it.
    for (const std::wstring& part : folder.existing) {
      const auto id = identity(part);
      if (!id) return Answer::unknown;
      if (*id == *outer_id) return Answer::yes;
    }
    return Answer::no;
  }
  // The outer folder's first missing name exists nowhere: the folder can only
  // be below it through the same deepest existing part and the same names.
  const auto id = identity(folder.existing.back());
  if (!id) return Answer::unknown;
  if (*id != *outer_id || folder.missing.size() < outer.missing.size()) return Answer::no;
  // With "D:\link" leading to "D:\x", the folder "D:\link\New\sub" is inside "D:\x\new": the
  // deepest existing parts share an identity and "New" matches "new". The extra "sub" only puts it
  // deeper.
  for (std::size_t i = 0; i < outer.missing.size(); ++i) {
    if (!equal_names(folder.missing[i], outer.missing[i])) return Answer::no;
  }
  return Answer::yes;
}

}  // namespace

Answer folder_inside(const std::wstring& folder, const std::wstring& outer) {
  const auto resolved_folder = resolve(folder);
  const auto resolved_outer = resolve(outer);
  if (!resolved_folder || !resolved_outer) return Answer::unknown;
  return inside(*resolved_folder, *resolved_outer);
}

Answer same_folder(const std::wstring& a, const std::wstring& b) {
  const auto resolved_a = resolve(a);
  const auto resolved_b = resolve(b);
  if (!resolved_a || !resolved_b) return Answer::unknown;
  // Two folders are the same exactly when each is inside the other.
  const Answer a_in_b = inside(*resolved_a, *resolved_b);
  const Answer b_in_a = inside(*resolved_b, *resolved_a);
  if (a_in_b == Answer::unknown || b_in_a == Answer::unknown) return Answer::unknown;
  return a_in_b == Answer::yes && b_in_a == Answer::yes ? Answer::yes : Answer::no;
}

Usability folder_usability(const std::wstring& folder, const std::wstring& longest_name) {
  const auto resolved = resolve(folder);
  if (!resolved) return Usability::unknown;
  if (resolved->file_in_place) return Usability::file_in_place;
  // Both spellings have to fit, since they can differ in length: a short 8.3 name grows when
  // resolved, and ".." makes the given text longer than the result. A resolved path also
  // guarantees that neither text is empty, as joined() requires.
  for (const std::wstring* path : {&folder, &resolved->path}) {
    if (path->size() > kLongestFolder || joined(*path, longest_name).size() > kLongestFile) {
      return Usability::too_long;
    }
  }
  return Usability::usable;
}

}  // namespace dromik::package
