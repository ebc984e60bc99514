// Where a web view keeps its browsing data: a folder named by the application
// identifier under the user's local data folder.
#pragma once

#include <filesystem>
#include <string_view>

#include "shell/result.hpp"

namespace shell::data_folder {

/// The user's local data folder by the XDG rules: $XDG_DATA_HOME when it is an
/// absolute path, else $HOME/.local/share. Pass null for an unset variable.
Result<std::filesystem::path> xdg_data_home(const char* xdg_data_home, const char* home);

/// The browsing-data folder for `identifier` under `root`; refuses an
/// identifier that is not a single plain folder name.
Result<std::filesystem::path> for_identifier(const std::filesystem::path& root,
                                             std::string_view identifier);

}  // namespace shell::data_folder
