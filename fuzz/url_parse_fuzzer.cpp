// Fuzzes the URL parser: whatever parses must serialise to a text that parses
// back to the same URL and serialises to the same text again.
//
// The input is parsed on its own and against a fixed base. A byte 0xFF, which
// can never be part of a URL (the parser takes UTF-8 only), splits the input
// into a base and a relative text, so that the fuzzer picks the base too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "invariant.hpp"
#include "url/url.hpp"

namespace {

constexpr std::string_view kFixedBase = "https://user:pw@base.example:8443/dir/sub/page?q=1#frag";
constexpr char kBaseSeparator = '\xFF';

const url::Url& fixed_base() {
  static const auto base = url::parse(kFixedBase);
  fuzz::require(base.has_value(), "the fixed base does not parse", {kFixedBase});
  return *base;
}

// The checks every parsed URL must pass; `input` is only for the report.
void check_round_trip(const url::Url& parsed, std::string_view input) {
  const std::string& href = parsed.href();
  const auto again = url::parse(href);
  if (!again) fuzz::broken("the serialisation of a URL does not parse", {input, href, again.error().text});
  fuzz::require(*again == parsed, "the serialisation parses to another URL", {input, href, again->href()});
  fuzz::require(again->href() == href, "serialising twice changes the text", {input, href, again->href()});

  // An absolute URL's text does not depend on a base.
  const auto against_base = url::parse(href, &fixed_base());
  fuzz::require(against_base && *against_base == parsed, "a serialisation resolves against a base differently",
                {input, href, against_base ? against_base->href() : against_base.error().text});

  // An origin, serialised, is a URL whose origin is that same text.
  const std::string origin = parsed.origin();
  if (origin != "null") {
    const auto origin_url = url::parse(origin);
    fuzz::require(origin_url && origin_url->origin() == origin, "the origin is not its own origin",
                  {input, href, origin});
  }
}

void check_parse(std::string_view input, const url::Url* base) {
  if (const auto parsed = url::parse(input, base)) check_round_trip(*parsed, input);
}

// Domain to ASCII gives a host that it maps to itself.
void check_domain(std::string_view input) {
  const auto ascii = url::domain_to_ascii(input);
  if (!ascii) return;
  const auto again = url::domain_to_ascii(*ascii);
  fuzz::require(again && *again == *ascii, "domain to ASCII is not stable on its own output",
                {input, *ascii, again ? *again : again.error().text});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_parse(input, nullptr);
  check_parse(input, &fixed_base());
  check_domain(input);

  const auto split = input.find(kBaseSeparator);
  if (split != std::string_view::npos) {
    if (const auto base = url::parse(input.substr(0, split))) {
      check_round_trip(*base, input);
      check_parse(input.substr(split + 1), &*base);
    }
  }
  return 0;
}
