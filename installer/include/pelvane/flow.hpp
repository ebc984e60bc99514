// The install flow and the operations around it, written once for every system.
#pragma once

#include <string>
#include <string_view>

#include "pelvane/failure.hpp"
#include "pelvane/system.hpp"

namespace pelvane {

/// The program: runs `install`; a failure is shown in an error box and returned.
Outcome main(System& system);

/// The program built off Windows, where no `System` exists: the flow's first
/// step, the platform check, fails, and the failure is shown and returned.
Outcome main_off_windows(Messages& messages);

/// Shows a failure in the error box: the heading, an empty line, its text.
void show_failure(Messages& messages, const Failure& failure);

/// Installs, registers and starts the bridge, opens the Brenvik page and shows
/// the closing message; the first failure ends it and nothing is undone.
Outcome install(System& system);

/// Shows a text in a box titled "Pelvane — установка", with the error icon
/// when `error` is true and the information icon otherwise.
void message(Messages& messages, std::u16string_view text, bool error = false);

/// The path of a carried file: the package folder joined with its name.
Path bundled_file(const System& system, std::u16string_view name);

}  // namespace pelvane
