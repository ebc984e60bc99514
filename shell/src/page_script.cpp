/*
 * Embeds the page script as a character array and appends it after the context's global scripts,
 * whose order is kept.
 */
#include "page_script.hpp"

namespace shell {
namespace {

constexpr char kSource[] = {
#include "shell/page_script.js.inc"
    '\0'};

}  // namespace

// The size leaves out the closing NUL.
std::string_view page_script() { return {kSource, sizeof kSource - 1}; }

std::vector<std::string> document_scripts(const Context& context) {
  std::vector<std::string> scripts = context.global_scripts;
  scripts.emplace_back(page_script());
  return scripts;
}

}  // namespace shell
