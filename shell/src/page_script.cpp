#include "page_script.hpp"

namespace shell {
namespace {

constexpr char kSource[] = {
#include "shell/page_script.js.inc"
    '\0'};

}  // namespace

std::string_view page_script() { return {kSource, sizeof kSource - 1}; }

}  // namespace shell
