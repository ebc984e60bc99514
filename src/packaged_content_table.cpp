#include "packaged_content_table.hpp"

namespace dromik {

PackagedContentTable::PackagedContentTable(std::span<const PackagedFile> files,
                                           std::span<const std::string_view> global_hashes)
    : files_(files), global_hashes_(global_hashes) {}

const PackagedFile* PackagedContentTable::find(std::string_view key) const {
  // Exact text: no case folding, no adding of a missing "/", no path clean-up,
  // so a request can only ever name a file that the build put in the table.
  for (const PackagedFile& file : files_) {
    if (file.key == key) return &file;
  }
  return nullptr;
}

void PackagedContentTable::setup(shell::App& /*app*/) const {}

std::optional<std::vector<std::uint8_t>> PackagedContentTable::get(std::string_view key) const {
  const PackagedFile* file = find(key);
  if (file == nullptr) return std::nullopt;
  return std::vector<std::uint8_t>(file->bytes.begin(), file->bytes.end());
}

std::vector<std::string> PackagedContentTable::csp_hashes(std::string_view key) const {
  std::vector<std::string> hashes(global_hashes_.begin(), global_hashes_.end());
  if (const PackagedFile* file = find(key)) {
    hashes.insert(hashes.end(), file->csp_hashes.begin(), file->csp_hashes.end());
  }
  return hashes;
}

}  // namespace dromik
