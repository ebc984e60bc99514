#include "win/local_path.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace shell::webview2::win {
namespace {

// The backend's own path rules stand in for std::filesystem's on Windows:
// they must agree with it wherever the backend uses them.
TEST(LocalPath, AbsoluteAsStdFilesystemHasIt) {
  const wchar_t* const cases[] = {
      L"C:\\Users\\u\\AppData\\Local", L"C:/Users/u", L"C:\\", L"z:/", L"C:", L"C:relative",
      L"\\\\server\\share", L"\\\\server\\share\\x", L"//server/share", L"\\\\server", L"\\\\?\\C:\\x",
      L"\\\\\\x", L"\\rooted", L"/rooted", L"relative\\x", L"", L"\\", L"\\\\", L":\\x",
  };
  for (const wchar_t* path : cases) {
    EXPECT_EQ(is_absolute_path(path), std::filesystem::path(path).is_absolute()) << path;
  }
}

TEST(LocalPath, JoinsAsStdFilesystemJoinsUnderAnAbsoluteFolder) {
  const wchar_t* const folders[] = {
      L"C:\\Users\\u\\AppData\\Local", L"C:\\Users\\u\\AppData\\Local\\", L"C:/Users/u/", L"C:\\",
      L"\\\\server\\share", L"\\\\server\\share\\",
  };
  for (const wchar_t* folder : folders) {
    EXPECT_EQ(join_path(folder, L"dromik.desktop"), (std::filesystem::path(folder) / L"dromik.desktop").wstring())
        << folder;
  }
}

}  // namespace
}  // namespace shell::webview2::win
