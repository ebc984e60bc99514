// The installer built off Windows: its flow stops at the platform check, and
// the failure message goes to standard error, since there is no message box.
#include <cstdio>
#include <cstdlib>

#include "pelvane/flow.hpp"
#include "pelvane/text.hpp"

namespace {

using pelvane::OsError;
using pelvane::OsResult;
using pelvane::Path;

// Windows' ERROR_NOT_SUPPORTED: nothing here can reach Windows.
const OsError kUnsupported{50, u"Not supported on this system."};

class PosixSystem final : public pelvane::System {
 public:
  bool is_windows() const override { return false; }
  std::optional<std::u16string> environment(std::u16string_view) const override { return std::nullopt; }
  Path package_folder() const override { return {}; }
  Path system_folder() const override { return {}; }
  bool is_regular_file(const Path&) const override { return false; }
  std::expected<void, pelvane::PathError> create_folders(const Path& folder) override {
    return std::unexpected(pelvane::PathError{folder, kUnsupported});
  }
  OsResult<> make_overwritable(const Path&) override { return std::unexpected(kUnsupported); }
  OsResult<> clear_read_only(const Path&) override { return std::unexpected(kUnsupported); }
  OsResult<> copy_file(const Path&, const Path&) override { return std::unexpected(kUnsupported); }
  OsResult<> rename_replace(const Path&, const Path&) override { return std::unexpected(kUnsupported); }
  OsResult<> write_registry(std::u16string_view, std::span<const pelvane::RegistryValue>) override {
    return std::unexpected(kUnsupported);
  }
  OsResult<> run_hidden(const Path&, std::span<const std::u16string>) override {
    return std::unexpected(kUnsupported);
  }
  OsResult<> start_detached(const Path&, const Path&) override { return std::unexpected(kUnsupported); }
  void pause(std::chrono::milliseconds) override {}
  void message_box(std::u16string_view text, std::u16string_view, unsigned) override {
    const std::string line = pelvane::to_utf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
  }
  OsResult<> open_address(std::u16string_view) override { return std::unexpected(kUnsupported); }
};

}  // namespace

int main() {
  PosixSystem system;
  return pelvane::main(system) ? EXIT_SUCCESS : EXIT_FAILURE;
}
