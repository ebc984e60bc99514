#include "fake_system.hpp"

#include <algorithm>
#include <ranges>

#include "pelvane/text.hpp"

namespace pelvane::testing {

namespace {

Path parent_of(const Path& path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == Path::npos ? Path() : path.substr(0, slash);
}

std::u16string file_name_of(const Path& path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == Path::npos ? path : path.substr(slash + 1);
}

std::u16string lower_ascii(std::u16string text) {
  for (char16_t& unit : text) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  }
  return text;
}

std::string joined(std::span<const std::u16string> words) {
  std::string line;
  for (const auto& word : words) {
    line += ' ';
    line += to_utf8(word);
  }
  return line;
}

}  // namespace

OsError denied(std::uint32_t code) { return OsError{code, u"Отказано в доступе."}; }

OsError disk_full() { return OsError{kFakeDiskFull, u"Недостаточно места на диске."}; }

FakeSystem FakeSystem::with_package() {
  FakeSystem system;
  system.add_folder(*system.local_app_data);
  system.add_file(system.package + u"\\Pelvane.exe", {"MZ bridge 2.0", 1'700'000'000, kFakeArchive | kFakeReadOnly});
  system.add_file(system.package + u"\\PELVANE-START.cmd", {"@echo off\r\nstart Pelvane.exe\r\n", 1'700'000'100, kFakeArchive | kFakeReadOnly});
  return system;
}

void FakeSystem::add_folder(const Path& folder) {
  for (Path path = folder; !path.empty(); path = parent_of(path)) state.folders.insert(path);
}

void FakeSystem::add_file(const Path& path, FakeFile file) {
  add_folder(parent_of(path));
  state.files[path] = std::move(file);
}

void FakeSystem::run(FakeProcess process) { state.processes.push_back(std::move(process)); }

std::optional<OsError> FakeSystem::fault(Operation operation, std::u16string_view path) {
  for (Fault& candidate : faults) {
    if (candidate.operation != operation || candidate.times == 0) continue;
    if (path.find(candidate.path) == std::u16string_view::npos) continue;
    if (candidate.times > 0) --candidate.times;
    return candidate.error;
  }
  return std::nullopt;
}

bool FakeSystem::held(const Path& path) const {
  return std::ranges::any_of(state.processes, [&](const FakeProcess& p) { return p.image == path; });
}

bool FakeSystem::is_folder(const Path& path) const { return state.folders.contains(path); }

std::optional<std::u16string> FakeSystem::environment(std::u16string_view name) const {
  return name == u"LOCALAPPDATA" ? local_app_data : std::nullopt;
}

Path FakeSystem::package_folder() const { return package; }

Path FakeSystem::system_folder() const { return system32; }

bool FakeSystem::is_regular_file(const Path& path) const { return state.files.contains(path); }

std::expected<void, PathError> FakeSystem::create_folders(const Path& folder) {
  log.push_back("create_folders " + to_utf8(folder));
  // Like the real thing: each missing level in turn, from the top down.
  std::vector<Path> missing;
  for (Path path = folder; !path.empty() && !is_folder(path); path = parent_of(path)) missing.push_back(path);
  for (const Path& level : std::views::reverse(missing)) {
    if (auto error = fault(Operation::create_folders, level)) return std::unexpected(PathError{level, *error});
    if (state.files.contains(level)) {
      return std::unexpected(PathError{level, OsError{kFakeAlreadyExists, u"Файл уже существует."}});
    }
    state.folders.insert(level);
  }
  return {};
}

OsResult<> FakeSystem::make_overwritable(const Path& path) {
  log.push_back("make_overwritable " + to_utf8(path));
  if (auto error = fault(Operation::make_overwritable, path)) return std::unexpected(*error);
  if (is_folder(path)) return std::unexpected(OsError{kFakeAlreadyExists, u"Файл уже существует."});
  if (auto file = state.files.find(path); file != state.files.end()) {
    file->second.attributes &= ~(kFakeReadOnly | kFakeHidden);
  }
  return {};
}

OsResult<> FakeSystem::check_replaceable(const Path& path) {
  log.push_back("check_replaceable " + to_utf8(path));
  if (auto error = fault(Operation::check_replaceable, path)) return std::unexpected(*error);
  if (is_folder(path)) return std::unexpected(OsError{kFakeAlreadyExists, u"Файл уже существует."});
  return {};
}

OsResult<> FakeSystem::clear_read_only(const Path& path) {
  log.push_back("clear_read_only " + to_utf8(path));
  if (auto error = fault(Operation::clear_read_only, path)) return std::unexpected(*error);
  auto file = state.files.find(path);
  if (file == state.files.end()) return std::unexpected(OsError{kFakeFileNotFound, u"Файл не найден."});
  file->second.attributes &= ~kFakeReadOnly;
  return {};
}

OsResult<> FakeSystem::copy_file(const Path& from, const Path& to) {
  log.push_back("copy " + to_utf8(from) + " -> " + to_utf8(to));
  if (to.ends_with(u".new")) ++copy_attempts_to_temporary;
  if (auto error = fault(Operation::copy_file, to)) return std::unexpected(*error);
  if (!state.files.contains(from)) return std::unexpected(OsError{kFakeFileNotFound, u"Файл не найден."});
  if (!is_folder(parent_of(to))) return std::unexpected(OsError{kFakePathNotFound, u"Путь не найден."});
  if (is_folder(to) || held(to)) return std::unexpected(denied(ERROR_CODE_SHARING_VIOLATION));
  // Windows refuses to copy over a read-only or a hidden file.
  if (auto existing = state.files.find(to);
      existing != state.files.end() && (existing->second.attributes & (kFakeReadOnly | kFakeHidden)) != 0) {
    return std::unexpected(denied());
  }
  state.files[to] = state.files.at(from);
  return {};
}

OsResult<> FakeSystem::rename_replace(const Path& from, const Path& to) {
  log.push_back("rename " + to_utf8(from) + " -> " + to_utf8(to));
  if (auto error = fault(Operation::rename_replace, to)) return std::unexpected(*error);
  if (!state.files.contains(from)) return std::unexpected(OsError{kFakeFileNotFound, u"Файл не найден."});
  // A running program's image cannot be replaced, nor a read-only file.
  if (is_folder(to) || held(to)) return std::unexpected(denied());
  if (auto existing = state.files.find(to);
      existing != state.files.end() && (existing->second.attributes & kFakeReadOnly) != 0) {
    return std::unexpected(denied());
  }
  state.files[to] = state.files.at(from);
  state.files.erase(from);
  return {};
}

OsResult<> FakeSystem::write_registry(std::u16string_view key, std::span<const RegistryValue> values) {
  std::string line = "registry " + to_utf8(key);
  for (const auto& value : values) line += " [" + to_utf8(value.name) + "]=" + to_utf8(value.data);
  log.push_back(line);
  if (auto error = fault(Operation::write_registry, key)) return std::unexpected(*error);
  auto& stored = state.registry[std::u16string(key)];
  for (const auto& value : values) stored[value.name] = value.data;
  return {};
}

OsResult<> FakeSystem::run_hidden(const Path& program, std::span<const std::u16string> arguments) {
  log.push_back("run " + to_utf8(program) + joined(arguments));
  if (auto error = fault(Operation::run_hidden, program)) return std::unexpected(*error);
  const bool is_taskkill = lower_ascii(program) == lower_ascii(system32 + u"\\taskkill.exe");
  if (is_taskkill && arguments.size() == 3 && arguments[0] == u"/IM" && arguments[2] == u"/F") {
    const std::u16string image = lower_ascii(arguments[1]);
    std::erase_if(state.processes, [&](const FakeProcess& p) { return lower_ascii(file_name_of(p.image)) == image; });
  }
  return {};
}

OsResult<> FakeSystem::start_detached(const Path& program, const Path& working_folder) {
  log.push_back("start " + to_utf8(program) + " in " + to_utf8(working_folder));
  if (auto error = fault(Operation::start_detached, program)) return std::unexpected(*error);
  if (!state.files.contains(program)) return std::unexpected(OsError{kFakeFileNotFound, u"Файл не найден."});
  state.processes.push_back({program, {}, working_folder});
  return {};
}

void FakeSystem::pause(std::chrono::milliseconds duration) {
  log.push_back("pause " + std::to_string(duration.count()));
  paused += duration;
}

void FakeSystem::message_box(std::u16string_view text, std::u16string_view title, unsigned icon) {
  log.push_back("box " + std::to_string(icon));
  boxes.push_back({std::u16string(text), std::u16string(title), icon});
}

OsResult<> FakeSystem::open_address(std::u16string_view address) {
  log.push_back("open " + to_utf8(address));
  if (auto error = fault(Operation::open_address, address)) return std::unexpected(*error);
  opened_addresses.emplace_back(address);
  return {};
}

}  // namespace pelvane::testing
