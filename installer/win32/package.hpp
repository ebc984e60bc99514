// The package folder: where the installer finds the files it carries.
#pragma once

#include <expected>
#include <vector>

#include "pelvane/system.hpp"

namespace pelvane::win32 {

/// The carried files unpacked into a fresh private folder that is removed
/// again when the package goes, or, for an installer that carries nothing,
/// the folder of its own program file.
class Package {
 public:
  /// Unpacks what this executable carries, or finds its own folder; a
  /// failure names the path it failed on, when there was one yet.
  static std::expected<Package, PathError> open();

  Package(Package&& other) noexcept;
  Package& operator=(Package&&) = delete;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  ~Package();

  /// The folder that holds the carried files.
  const Path& folder() const { return folder_; }

 private:
  Package(Path folder, bool owned);

  Path folder_;
  bool owned_ = false;          // a folder we created and must remove
  std::vector<Path> unpacked_;  // the files written into it
};

}  // namespace pelvane::win32
