// Command lines for CreateProcessW, quoted so that the started program's
// argument parser sees exactly the arguments given.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pelvane {

/// One argument quoted by the rules of CommandLineToArgvW and the C runtime.
std::u16string quote_argument(std::u16string_view argument);

/// The program path and the arguments, each quoted, separated by blanks.
std::u16string command_line(std::u16string_view program, std::span<const std::u16string> arguments);

}  // namespace pelvane
