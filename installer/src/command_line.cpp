#include "pelvane/command_line.hpp"

namespace pelvane {

std::u16string quote_argument(std::u16string_view argument) {
  // Backslashes are literal except before a double quote, where each pair
  // stands for one backslash; so they are doubled before every quote we write.
  std::u16string quoted = u"\"";
  std::size_t backslashes = 0;
  for (const char16_t unit : argument) {
    if (unit == u'\\') {
      ++backslashes;
      continue;
    }
    if (unit == u'"') {
      quoted.append(2 * backslashes + 1, u'\\');
    } else {
      quoted.append(backslashes, u'\\');
    }
    backslashes = 0;
    quoted.push_back(unit);
  }
  quoted.append(2 * backslashes, u'\\');
  quoted.push_back(u'"');
  return quoted;
}

std::u16string command_line(std::u16string_view program, std::span<const std::u16string> arguments) {
  // The program name is parsed by simpler rules (up to the next quote), and a
  // Windows path cannot hold a quote, so it is only enclosed.
  std::u16string line = u"\"";
  line.append(program);
  line.push_back(u'"');
  for (const std::u16string& argument : arguments) {
    line.push_back(u' ');
    line.append(quote_argument(argument));
  }
  return line;
}

}  // namespace pelvane
