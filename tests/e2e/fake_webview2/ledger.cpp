// The references the client holds on what the stand-in hands out. The
// runtime's own references are not counted: at the end the client must hold
// none, and it must never give back one it does not hold (on a real runtime
// that would free an object the runtime still uses). No object is ever
// freed here, so that a call after the last release is still seen.
#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include "parts.hpp"

namespace fake_webview2 {
namespace {

// Made once and never destroyed: the report runs while the process ends.
std::deque<Counted>& ledger() {
  static auto* entries = new std::deque<Counted>;
  return *entries;
}

}  // namespace

Counted& count_new(const char* kind) {
  static auto* made = new std::map<std::string, int>;
  const int number = ++(*made)[kind];
  return ledger().emplace_back(Counted{std::string{kind} + " " + std::to_string(number), 0});
}

ULONG add_ref(Counted& object) { return static_cast<ULONG>(++object.held); }

ULONG release(Counted& object) {
  if (object.held <= 0) {
    say_line(object.name + " released too often");
    return 0;
  }
  if (--object.held == 0) {
    say_line(object.name + " released");
  }
  return static_cast<ULONG>(object.held);
}

void say_what_the_client_holds() {
  std::string held;
  for (const Counted& object : ledger()) {
    if (object.held > 0) {
      held += (held.empty() ? "" : ", ") + object.name + " (" + std::to_string(object.held) + ")";
    }
  }
  say_line(held.empty() ? "the client let go of every object it was given"
                        : "objects still held by the client: " + held);
}

}  // namespace fake_webview2
