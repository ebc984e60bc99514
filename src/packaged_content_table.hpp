// The shell's view of the packaged content: lookups in a constant table.
#pragma once

#include <span>

#include <shell/context.hpp>

#include "packaged_files.hpp"

namespace dromik {

/// The packaged-content provider over a constant table; safe to call from any thread.
class PackagedContentTable final : public shell::PackagedContentProvider {
 public:
  /// A provider over `files`, adding `global_hashes` to every page's policy.
  PackagedContentTable(std::span<const PackagedFile> files,
                       std::span<const std::string_view> global_hashes);

  /// Nothing to prepare: the table is ready when the program starts.
  void setup(shell::App& app) const override;
  /// A copy of the bytes stored under exactly `key`, or nothing.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  /// The global hashes, then those of the page under `key`.
  std::vector<std::string> csp_hashes(std::string_view key) const override;

 private:
  const PackagedFile* find(std::string_view key) const;

  std::span<const PackagedFile> files_;
  std::span<const std::string_view> global_hashes_;
};

}  // namespace dromik
