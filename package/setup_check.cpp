// The setup package's own checks, which it carries and never installs (the
// uninstaller carries it too): the folders it works in as Windows resolves
// them, and the installed version against its own by the client's own
// Semantic Versioning code. A windows-subsystem program, so that no console
// flashes. One question a run, answered by the exit status:
//   setup_check version-order INSTALLED OURS
//     10 INSTALLED is older than OURS, 11 of the same precedence, 12 newer,
//     13 INSTALLED is no version
//   setup_check folder-inside FOLDER OUTER   0 FOLDER is OUTER or below it, 1 not
//   setup_check same-folder A B              0 the same folder, 1 not
//   setup_check folder-usable FOLDER NAME
//     0 usable, 4 a file stands where FOLDER or a folder above it would be,
//     5 FOLDER\NAME would be longer than MAX_PATH allows
// Any question: 2 wrong arguments (OURS no version among them), 3 Windows
// could not say.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <string_view>

#include "folder_paths.hpp"
#include "semver.hpp"

namespace {

constexpr int kYes = 0;
constexpr int kNo = 1;
constexpr int kUsage = 2;
constexpr int kUnknown = 3;
constexpr int kFileInPlace = 4;
constexpr int kTooLong = 5;
constexpr int kOlder = 10;
constexpr int kSame = 11;
constexpr int kNewer = 12;
constexpr int kNotAVersion = 13;

int status_of(dromik::package::Answer answer) {
  switch (answer) {
    case dromik::package::Answer::yes:
      return kYes;
    case dromik::package::Answer::no:
      return kNo;
    case dromik::package::Answer::unknown:
      break;
  }
  return kUnknown;
}

// A version text is ASCII; anything else is no version.
bool ascii_of(const wchar_t* text, std::string& out) {
  for (; *text != L'\0'; ++text) {
    if (*text > 0x7f) return false;
    out.push_back(static_cast<char>(*text));
  }
  return true;
}

int version_order(const wchar_t* installed_text, const wchar_t* ours_text) {
  std::string ours_ascii;
  if (!ascii_of(ours_text, ours_ascii)) return kUsage;
  const auto ours = dromik::parse_semantic_version(ours_ascii);
  if (!ours) return kUsage;
  std::string installed_ascii;
  if (!ascii_of(installed_text, installed_ascii)) return kNotAVersion;
  const auto installed = dromik::parse_semantic_version(installed_ascii);
  if (!installed) return kNotAVersion;
  const auto order = dromik::compare_precedence(*installed, *ours);
  if (std::is_lt(order)) return kOlder;
  if (std::is_gt(order)) return kNewer;
  return kSame;
}

int usability(const std::wstring& folder, const std::wstring& name) {
  switch (dromik::package::folder_usability(folder, name)) {
    case dromik::package::Usability::usable:
      return kYes;
    case dromik::package::Usability::file_in_place:
      return kFileInPlace;
    case dromik::package::Usability::too_long:
      return kTooLong;
    case dromik::package::Usability::unknown:
      break;
  }
  return kUnknown;
}

int check(int count, wchar_t** arguments) {
  if (count != 4) return kUsage;
  const std::wstring_view question = arguments[1];
  if (question == L"version-order") return version_order(arguments[2], arguments[3]);
  if (question == L"folder-inside") return status_of(dromik::package::folder_inside(arguments[2], arguments[3]));
  if (question == L"same-folder") return status_of(dromik::package::same_folder(arguments[2], arguments[3]));
  if (question == L"folder-usable") return usability(arguments[2], arguments[3]);
  return kUsage;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*line*/, int /*show*/) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return kUsage;
  const int status = check(count, arguments);
  LocalFree(arguments);
  return status;
}
