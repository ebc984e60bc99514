// Windows paths joined component by component, in the native form.
#pragma once

#include <string_view>

#include "pelvane/system.hpp"

namespace pelvane {

/// The base and one more component, with exactly one backslash between them;
/// forward slashes in the base become backslashes.
Path join(std::u16string_view base, std::u16string_view component);

/// Whether Windows reads the path as absolute: a drive with its root (C:\x)
/// or a share on a server (\\server\share), either slash allowed. C:x (from
/// the drive's current folder), \x (from the current drive's root) and device
/// paths (\\?\..., \\.\...) are not.
bool is_absolute(std::u16string_view path);

/// The install folder under the given LOCALAPPDATA value.
Path install_folder(std::u16string_view local_app_data);

}  // namespace pelvane
