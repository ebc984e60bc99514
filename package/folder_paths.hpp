#pragma once

#include <string>

namespace dromik::package {

// What a question about folders comes to. `unknown` when Windows could not
// say (a path it cannot resolve, a folder it cannot open): every caller takes
// that as the answer that changes nothing.
enum class Answer { yes, no, unknown };

// Whether `folder` is `outer` or lies below it, as Windows resolves both:
// the full path (relative parts, "." and ".." gone), long names for short
// ones, then, for the parts that exist, the same file on the same volume
// (another drive letter for the same folder, a junction). Only drive paths
// ("C:\...") are resolved; anything else is `unknown`.
Answer folder_inside(const std::wstring& folder, const std::wstring& outer);

// Whether `a` and `b` are the same folder, resolved as above.
Answer same_folder(const std::wstring& a, const std::wstring& b);

enum class Usability { usable, file_in_place, too_long, unknown };

// Whether a setup can make `folder` and write a file named `longest_name` in
// it: no file where it or a folder above it would be, and that file's path,
// as given and as resolved, within the 260 characters of MAX_PATH (the
// folder itself within CreateDirectoryW's 248).
Usability folder_usability(const std::wstring& folder, const std::wstring& longest_name);

}  // namespace dromik::package
