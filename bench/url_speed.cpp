// bench_url: the time of one parse-and-filter, url::parse then the main
// window's filter (made for this build's service origin),
// over a set of inputs read from standard input.
//
//   bench_url WARMUPS REPEATS < cases
//
// Each line of `cases` is one input and its base, both hex-encoded UTF-8 and
// separated by a space; "-" stands for no base. Bases are parsed before any
// timing: a case costs the parse of its input and, when that succeeds, the
// filter's verdict on it. After WARMUPS untimed passes over all cases, it
// times REPEATS passes and prints one line a pass, nanoseconds per case; the
// first line says how many cases there are and what they came to.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dromik/service_origin.hpp>

#include "navigation_filter.hpp"
#include "url/url.hpp"

namespace {

struct Case {
  std::string input;
  std::optional<url::Url> base;
};

struct Tally {
  long parsed = 0;
  long admitted = 0;
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hex_digit(hex[i]);
    const int low = hex_digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// The cases on standard input; a case whose base is no URL is left out, as a
// URL constructor given that base would throw before parsing the input.
std::optional<std::vector<Case>> read_cases(std::istream& in, long& left_out) {
  std::vector<Case> cases;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t space = line.find(' ');
    const auto input = from_hex(std::string_view(line).substr(0, space));
    if (space == std::string::npos || !input) {
      std::fprintf(stderr, "bench_url: line %d is not \"<hex input> <hex base or ->\"\n", number);
      return std::nullopt;
    }
    const std::string_view base_field = std::string_view(line).substr(space + 1);
    Case entry{*input, std::nullopt};
    if (base_field != "-") {
      const auto base_text = from_hex(base_field);
      if (!base_text) {
        std::fprintf(stderr, "bench_url: line %d: the base is not hex\n", number);
        return std::nullopt;
      }
      auto base = url::parse(*base_text);
      if (!base) {
        ++left_out;
        continue;
      }
      entry.base = *std::move(base);
    }
    cases.push_back(std::move(entry));
  }
  return cases;
}

Tally pass(const std::vector<Case>& cases, const shell::NavigationFilter& filter) {
  Tally tally;
  for (const Case& entry : cases) {
    const auto parsed = url::parse(entry.input, entry.base ? &*entry.base : nullptr);
    if (parsed) {
      ++tally.parsed;
      if (filter(*parsed)) ++tally.admitted;
    }
  }
  return tally;
}

std::optional<long> count_argument(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const auto warmups = argc == 3 ? count_argument(argv[1]) : std::nullopt;
  const auto repeats = argc == 3 ? count_argument(argv[2]) : std::nullopt;
  if (!warmups || !repeats || *repeats == 0) {
    std::fputs("usage: bench_url WARMUPS REPEATS < cases (REPEATS at least 1)\n", stderr);
    return 2;
  }
  long left_out = 0;
  const auto cases = read_cases(std::cin, left_out);
  if (!cases) return 1;
  if (cases->empty()) {
    std::fputs("bench_url: no cases\n", stderr);
    return 1;
  }

  const auto origin = url::parse(dromik::kServiceOrigin);
  if (!origin) {
    std::fputs("bench_url: the service origin does not parse\n", stderr);
    return 1;
  }
  const shell::NavigationFilter filter = dromik::main_window_filter(*origin);

  Tally tally;
  for (long i = 0; i < *warmups; ++i) tally = pass(*cases, filter);
  std::vector<double> nanoseconds;
  for (long i = 0; i < *repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    tally = pass(*cases, filter);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    nanoseconds.push_back(std::chrono::duration<double, std::nano>(elapsed).count() /
                          static_cast<double>(cases->size()));
  }
  std::printf("cases %zu parsed %ld admitted %ld left_out %ld\n", cases->size(), tally.parsed, tally.admitted,
              left_out);
  for (const double figure : nanoseconds) std::printf("%.1f\n", figure);
  return 0;
}
