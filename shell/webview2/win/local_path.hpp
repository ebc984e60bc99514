// Windows paths as the backend handles them: wide strings, with the rules of
// std::filesystem on Windows, whose library support would weigh more than
// half a megabyte in a static executable.
#pragma once

#include <string>
#include <string_view>

namespace shell::webview2::win {

/// Whether `path` is absolute: a drive ("C:") followed by a separator.
bool is_absolute_path(std::wstring_view path);

/// `name` under `folder`, with one backslash between them unless `folder`
/// already ends in a separator or is empty.
std::wstring join_path(std::wstring_view folder, std::wstring_view name);

}  // namespace shell::webview2::win
