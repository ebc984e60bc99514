// Windows paths joined component by component, in the native form.
#pragma once

#include <string_view>

#include "pelvane/system.hpp"

namespace pelvane {

/// The base and one more component, with exactly one backslash between them;
/// forward slashes in the base become backslashes.
Path join(std::u16string_view base, std::u16string_view component);

/// The install folder under the given LOCALAPPDATA value.
Path install_folder(std::u16string_view local_app_data);

}  // namespace pelvane
