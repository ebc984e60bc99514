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

/// Refuses an application identifier that is not a single plain folder name.
/// Apart from the rest of this header, so that a backend can check a name
/// without std::filesystem (data_folder_name.cpp).
Result<> check_identifier(std::string_view identifier);

/// The browsing-data folder for `identifier` under `root`; refuses an
/// identifier that check_identifier refuses.
Result<std::filesystem::path> for_identifier(const std::filesystem::path& root,
                                             std::string_view identifier);

}  // namespace shell::data_folder
