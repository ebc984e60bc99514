#include "win/local_path.hpp"

namespace shell::webview2::win {
namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

bool is_absolute_path(std::wstring_view path) {
  // A drive and its root folder, as in C:\Users. The C++ library we build
  // with takes a network path (\\server\share) for relative, and so do we.
  return path.size() >= 3 && path[1] == L':' && is_separator(path[2]);
}

std::wstring join_path(std::wstring_view folder, std::wstring_view name) {
  std::wstring joined{folder};
  if (!joined.empty() && !is_separator(joined.back())) {
    joined += L'\\';
  }
  joined += name;
  return joined;
}

}  // namespace shell::webview2::win
