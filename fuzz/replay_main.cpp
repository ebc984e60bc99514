// Runs a fuzz target without libFuzzer, in the ordinary builds: feeds it the
// empty input, then every file of each corpus folder named on the command
// line, once each, in the order of their names. Says which input it runs
// before running it, so that the input which breaks an invariant (the target
// aborts, invariant.hpp) is the last one named. A folder that cannot be read,
// or that holds no input, fails the run: an empty corpus checks nothing.
//
// Usage: <target> <corpus folder>...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Defined only by the targets that set themselves up once per run.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

/// The files of `folder`, in the order of their names.
std::expected<std::vector<fs::path>, std::string> corpus_files(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    return std::unexpected("cannot read the corpus folder " + folder.string() + ": " + error.message());
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : entries) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  if (files.empty()) {
    return std::unexpected("the corpus folder " + folder.string() + " holds no input");
  }
  std::sort(files.begin(), files.end());
  return files;
}

/// The bytes of `file`.
std::expected<std::vector<char>, std::string> read_input(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) {
    return std::unexpected("cannot read the input " + file.string() + ": " + error.message());
  }
  std::vector<char> bytes(size);
  std::ifstream in(file, std::ios::binary);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    return std::unexpected("cannot read the input " + file.string());
  }
  return bytes;
}

/// Runs the target on `bytes`, from a block of exactly their size, so that the
/// sanitizers see a read past the end as libFuzzer's runs would.
void run(const std::vector<char>& bytes) {
  const auto block = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  LLVMFuzzerTestOneInput(block.get(), bytes.size());
}

int failure(const std::string& text) {
  std::fprintf(stderr, "replay: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return failure("usage: " + std::string(argv[0]) + " <corpus folder>...");
  if (LLVMFuzzerInitialize != nullptr) {
    // On copies: what it makes of the arguments leaves the list of folders alone.
    int init_argc = argc;
    char** init_argv = argv;
    LLVMFuzzerInitialize(&init_argc, &init_argv);
  }

  std::printf("run: the empty input\n");
  std::fflush(stdout);
  run({});
  std::size_t count = 1;
  for (int i = 1; i < argc; ++i) {
    const auto files = corpus_files(argv[i]);
    if (!files) return failure(files.error());
    for (const fs::path& file : *files) {
      const auto bytes = read_input(file);
      if (!bytes) return failure(bytes.error());
      std::printf("run: %s (%zu bytes)\n", file.c_str(), bytes->size());
      std::fflush(stdout);
      run(*bytes);
      ++count;
    }
  }
  std::printf("replay: %zu inputs ran, every invariant held\n", count);
  return 0;
}
