#include "pelvane/flow.hpp"

#include <array>
#include <optional>

#include "pelvane/paths.hpp"
#include "pelvane/values.hpp"

namespace pelvane {

namespace {

std::u16string quoted(std::u16string_view path) {
  std::u16string text = u"\"";
  text += path;
  text += u"\"";
  return text;
}

std::u16string title() {
  std::u16string text(APP_NAME);
  text += TITLE_SUFFIX;
  return text;
}

Outcome check_package(const System& system, const Path& executable, const Path& script) {
  if (!system.is_regular_file(executable)) return installer_failure(TEXT_EXE_MISSING);
  if (!system.is_regular_file(script)) return installer_failure(TEXT_CMD_MISSING);
  return {};
}

Outcome stop_running_bridges(System& system) {
  // The system's own tool from the system folder, never one found on PATH.
  const Path taskkill = join(system.system_folder(), TASKKILL_NAME);
  const std::array<std::u16string, 3> arguments{u"/IM", std::u16string(EXECUTABLE_NAME), u"/F"};
  // Its exit status is ignored: finding no running copy is no error.
  if (auto ran = system.run_hidden(taskkill, arguments); !ran) {
    return system_failure(OPERATION_START, ran.error(), taskkill);
  }
  return {};
}

// A temporary copy left behind must not block the attempt: a read-only or
// hidden file would refuse every copy over it, and a folder in its place can
// never become a copy. Neither goes away by waiting.
Outcome clear_leftover(System& system, const Path& temporary) {
  if (auto cleared = system.make_overwritable(temporary); !cleared) {
    return system_failure(OPERATION_PREPARE_COPY, cleared.error(), temporary);
  }
  return {};
}

// A carried file may be read-only (read-only media, an unpacked archive); a
// copy keeps that, but an installed file must not, or no update could replace it.
Outcome make_writable(System& system, const Path& copy) {
  if (auto cleared = system.clear_read_only(copy); !cleared) {
    return system_failure(OPERATION_CLEAR_READ_ONLY, cleared.error(), copy);
  }
  return {};
}

// The target is only ever replaced by renaming a complete copy onto it, so it
// always names a whole executable, the old one or the new.
Outcome replace_executable(System& system, const Path& source, const Path& target) {
  // A folder in the target's place denies every rename as a held file does,
  // but no waiting frees it: named at once, before any copy is made.
  if (auto free = system.check_replaceable(target); !free) {
    return system_failure(OPERATION_REPLACE, free.error(), target);
  }
  const Path temporary = target + std::u16string(TEMPORARY_SUFFIX);
  std::optional<OsError> last_denied;
  for (int attempt = 0; attempt < REPLACE_ATTEMPTS; ++attempt) {
    // Before every attempt, not only the first: the copy that a denied rename
    // left behind carries the source's attributes, hidden among them.
    if (auto r = clear_leftover(system, temporary); !r) return r;
    auto copied = system.copy_file(source, temporary);
    if (copied) {
      if (auto r = make_writable(system, temporary); !r) return r;
      auto renamed = system.rename_replace(temporary, target);
      if (renamed) return {};
      if (!is_access_denied(renamed.error())) {
        return system_failure(OPERATION_RENAME, renamed.error(), temporary, target);
      }
      last_denied = renamed.error();
    } else if (!is_access_denied(copied.error())) {
      return system_failure(OPERATION_COPY, copied.error(), source, temporary);
    } else {
      last_denied = copied.error();
    }
    // A bridge just stopped may still hold its image for a moment.
    system.pause(REPLACE_PAUSE);
  }
  return installer_failure(TEXT_REPLACE_FAILED, last_denied);
}

// The installed script is overwritten whatever its attributes: a read-only
// or hidden one (the user's doing, or a copy tool's) would refuse the copy on
// this run and every later one.
Outcome copy_script(System& system, const Path& source, const Path& script) {
  auto copied = system.make_overwritable(script);
  if (copied) copied = system.copy_file(source, script);
  if (!copied) return system_failure(OPERATION_COPY, copied.error(), source, script);
  return make_writable(system, script);
}

Outcome write_key(System& system, std::u16string_view key, std::span<const RegistryValue> values) {
  if (auto written = system.write_registry(key, values); !written) {
    return system_failure(OPERATION_WRITE_REGISTRY, written.error(), u"HKEY_CURRENT_USER\\" + std::u16string(key));
  }
  return {};
}

Outcome register_bridge(System& system, const Path& target) {
  const std::u16string path = quoted(target);
  const std::u16string protocol_key = std::u16string(CLASSES_KEY).append(URL_PROTOCOL);
  const std::array run{RegistryValue{std::u16string(RUN_VALUE_NAME), path}};
  const std::array scheme{RegistryValue{u"", std::u16string(PROTOCOL_DESCRIPTION)},
                          RegistryValue{u"URL Protocol", u""}};
  const std::array icon{RegistryValue{u"", path + u",0"}};
  const std::array command{RegistryValue{u"", path + u" \"%1\""}};
  if (auto r = write_key(system, RUN_KEY, run); !r) return r;
  if (auto r = write_key(system, protocol_key, scheme); !r) return r;
  if (auto r = write_key(system, protocol_key + u"\\DefaultIcon", icon); !r) return r;
  return write_key(system, protocol_key + u"\\shell\\open\\command", command);
}

}  // namespace

Path bundled_file(const System& system, std::u16string_view name) {
  return join(system.package_folder(), name);
}

void message(Messages& messages, std::u16string_view text, bool error) {
  messages.message_box(text, title(), error ? ICON_ERROR : ICON_INFORMATION);
}

// The platform check, the flow's first step, is made by the build: a
// `System` exists on Windows alone, and off Windows `main_off_windows` runs.
Outcome install(System& system) {
  const std::optional<std::u16string> local_app_data = system.environment(LOCALAPPDATA);
  // A relative value would install under whatever folder the installer was
  // started from, and register paths that mean nothing at the next logon.
  if (!local_app_data || !is_absolute(*local_app_data)) return installer_failure(TEXT_NO_LOCALAPPDATA);

  const Path carried_executable = bundled_file(system, EXECUTABLE_NAME);
  const Path carried_script = bundled_file(system, CMD_NAME);
  if (auto r = check_package(system, carried_executable, carried_script); !r) return r;

  const Path folder = install_folder(*local_app_data);
  if (auto created = system.create_folders(folder); !created) {
    return system_failure(OPERATION_CREATE_FOLDER, created.error().error, created.error().path);
  }

  if (auto r = stop_running_bridges(system); !r) return r;

  const Path target = join(folder, EXECUTABLE_NAME);
  if (auto r = replace_executable(system, carried_executable, target); !r) return r;

  const Path script = join(folder, CMD_NAME);
  if (auto r = copy_script(system, carried_script, script); !r) return r;

  if (auto r = register_bridge(system, target); !r) return r;

  if (auto started = system.start_detached(target, folder); !started) {
    return system_failure(OPERATION_START, started.error(), target);
  }

  system.pause(BROWSER_DELAY);
  // Whether a browser opened is not examined: the bridge is installed either way.
  (void)system.open_address(BRENVIK_URL + std::u16string(INSTALLED_QUERY));

  message(system, CLOSING_TEXT);
  return {};
}

void show_failure(Messages& messages, const Failure& failure) {
  std::u16string text(FAILURE_HEADING);
  text += PARAGRAPH_BREAK;
  text += failure.text;
  message(messages, text, true);
}

Outcome main(System& system) {
  Outcome outcome = install(system);
  if (!outcome) show_failure(system, outcome.error());
  return outcome;
}

Outcome main_off_windows(Messages& messages) {
  Outcome outcome = installer_failure(TEXT_NOT_WINDOWS);
  show_failure(messages, outcome.error());
  return outcome;
}

}  // namespace pelvane
