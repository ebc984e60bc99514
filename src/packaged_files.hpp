// The packaged files: the frontend directory, turned into a constant table
// at build time (the definition is generated).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dromik {

/// One packaged file: its key, its stored bytes and the policy hashes of the page.
struct PackagedFile {
  /// The file's path below the frontend directory, beginning with "/".
  std::string_view key;
  /// The bytes, stored uncompressed.
  std::span<const std::uint8_t> bytes;
  /// Hashes the shell may add to the policy when it serves this page; the
  /// record's table names them for each page, though none of ours has any.
  std::span<const std::string_view> csp_hashes;
};

/// Every file of the frontend directory, as the build found it.
std::span<const PackagedFile> packaged_files();

/// Hashes the shell may add to the policy of every packaged page.
std::span<const std::string_view> global_csp_hashes();

}  // namespace dromik
