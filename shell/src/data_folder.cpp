/*
 * Works out the browsing-data folder from the environment values and identifier it is given,
 * without creating anything.
 */
#include "data_folder.hpp"

#include <string>

namespace shell::data_folder {

Result<std::filesystem::path> xdg_data_home(const char* xdg_data_home, const char* home) {
  // The XDG rules say a relative value is to be ignored.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    return std::filesystem::path{xdg_data_home};
  }
  // An empty HOME fails this test too, since its first character is the terminator.
  if (home != nullptr && home[0] == '/') {
    return std::filesystem::path{home} / ".local" / "share";
  }
  return fail("the user's data folder is unknown: neither XDG_DATA_HOME nor HOME is an absolute path");
}

Result<std::filesystem::path> for_identifier(const std::filesystem::path& root,
                                             std::string_view identifier) {
  // Must precede the join: appending an absolute path with / would replace root altogether.
  if (auto named = check_identifier(identifier); !named) {
    return std::unexpected(named.error());
  }
  return root / identifier;
}

}  // namespace shell::data_folder
