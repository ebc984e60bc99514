#include "data_folder.hpp"

#include <string>

namespace shell::data_folder {

Result<std::filesystem::path> xdg_data_home(const char* xdg_data_home, const char* home) {
  // The XDG rules say a relative value is to be ignored.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    return std::filesystem::path{xdg_data_home};
  }
  if (home != nullptr && home[0] == '/') {
    return std::filesystem::path{home} / ".local" / "share";
  }
  return fail("the user's data folder is unknown: neither XDG_DATA_HOME nor HOME is an absolute path");
}

Result<std::filesystem::path> for_identifier(const std::filesystem::path& root,
                                             std::string_view identifier) {
  // The identifier is compiled in, but it still must not lead out of the
  // data folder or into another application's.
  const bool plain = !identifier.empty() && identifier != "." && identifier != ".." &&
                     identifier.find_first_of(std::string_view{"/\\:\0", 4}) == std::string_view::npos;
  if (!plain) {
    return fail("the application identifier \"" + std::string{identifier} + "\" cannot name a folder");
  }
  return root / identifier;
}

}  // namespace shell::data_folder
