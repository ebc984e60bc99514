#include <string>

#include "data_folder.hpp"

namespace shell::data_folder {

Result<> check_identifier(std::string_view identifier) {
  // The identifier is compiled in, but it still must not lead out of the
  // data folder or into another application's.
  const bool plain = !identifier.empty() && identifier != "." && identifier != ".." &&
                     identifier.find_first_of(std::string_view{"/\\:\0", 4}) == std::string_view::npos;
  if (!plain) {
    return fail("the application identifier \"" + std::string{identifier} + "\" cannot name a folder");
  }
  return {};
}

}  // namespace shell::data_folder
