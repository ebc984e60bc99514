// The web-platform-tests URL tables, read in place: urltestdata.json,
// toascii.json and IdnaTestV2.json. Each file is one test that runs every
// case, prints its pass count and lists each unexpected result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "json.hpp"
#include "url/url.hpp"

namespace {

using test_json::Value;

// Cases left failing on purpose: the file, the input and why.
struct KnownFailure {
  std::string_view file;
  std::string_view input;
  std::string_view reason;
};

// CJK Unified Ideographs Extension J arrived in Unicode 17.0; the Unicode
// data that our tables are built from (Debian's 15.0) does not know them,
// so they are unassigned and disallowed here.
constexpr std::string_view kNewerThanOurData = "a CJK Extension J ideograph (Unicode 17.0) is unassigned in Unicode 15.0";

constexpr KnownFailure kKnownFailures[] = {
    {"IdnaTestV2.json", "\U00032931" "20.\u97F3.\uA866" "1.", kNewerThanOurData},
    {"IdnaTestV2.json", "\U00032B9A" "9\uA369\u17D3.ss", kNewerThanOurData},
    {"IdnaTestV2.json", "\U00032B9A" "9\uA369\u17D3.SS", kNewerThanOurData},
};

const KnownFailure* known_failure(std::string_view file, std::string_view input) {
  for (const auto& known : kKnownFailures) {
    if (known.file == file && known.input == input) return &known;
  }
  return nullptr;
}

// DROMIK_SHARED_DATA_DIR in the environment overrides the built-in folder.
std::string wpt_dir() {
  const char* from_env = std::getenv("DROMIK_SHARED_DATA_DIR");
  const std::string root = from_env && *from_env ? from_env : DROMIK_SHARED_DATA_DIR;
  return root + "/wpt-url";
}

// Shows control and non-ASCII bytes as \xNN so that failure lists stay legible.
std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// One urltestdata.json case: "" when the parser agrees, else what differs.
std::string check_url_case(const Value& test) {
  const std::string& input = test.find("input")->string();
  const Value* base_text = test.find("base");
  std::optional<url::Url> base;
  std::expected<url::Url, url::ParseError> result = std::unexpected(url::ParseError{"the base failed to parse"});
  if (base_text && base_text->is_string()) {
    auto parsed_base = url::parse(base_text->string());
    if (parsed_base) {
      base = std::move(*parsed_base);
      result = url::parse(input, &*base);
    }
  } else {
    result = url::parse(input);
  }

  if (test.flag("failure")) return result ? "parsed as " + printable(result->href()) + ", expected failure" : "";
  if (!result) return "failed (" + result.error().text + "), expected " + printable(test.find("href")->string());

  const std::pair<std::string_view, std::string> views[] = {
      {"href", result->href()},         {"protocol", result->protocol()}, {"username", result->username()},
      {"password", result->password()}, {"host", result->host()},         {"hostname", result->hostname()},
      {"port", result->port()},         {"pathname", result->pathname()}, {"search", result->search()},
      {"hash", result->hash()},         {"origin", result->origin()},
  };
  std::string differences;
  for (const auto& [name, actual] : views) {
    const Value* expected = test.find(name);
    if (expected && expected->is_string() && expected->string() != actual) {
      differences += std::string(name) + " is \"" + printable(actual) + "\", expected \"" +
                     printable(expected->string()) + "\"; ";
    }
  }
  return differences;
}

// One host case (toascii.json, IdnaTestV2.json), checked as the web
// platform tests do: through the host of "https://<input>/x".
std::string check_host_case(const Value& test) {
  const std::string& input = test.find("input")->string();
  const Value* output = test.find("output");
  const auto result = url::parse("https://" + input + "/x");
  if (output->is_null()) return result ? "parsed to host " + printable(result->host()) + ", expected failure" : "";
  if (!result) return "failed (" + result.error().text + "), expected " + printable(output->string());
  const std::string& expected = output->string();
  if (result->host() != expected || result->hostname() != expected || result->pathname() != "/x" ||
      result->href() != "https://" + expected + "/x") {
    return "host is " + printable(result->host()) + ", expected " + printable(expected);
  }
  return "";
}

template <class Check>
void run_table(std::string_view file, Check check) {
  const auto document = test_json::parse_file(wpt_dir() + "/" + std::string(file));
  if (!document) FAIL() << "WPT URL data not found or unreadable: " << wpt_dir() << "/" << file;

  int total = 0;
  int passed = 0;
  int known = 0;
  for (const Value& test : document->items) {
    if (!test.is_object()) continue;  // string entries are comments
    const std::string& input = test.find("input")->string();
    ++total;
    const std::string problem = check(test);
    const KnownFailure* expected_failure = known_failure(file, input);
    if (problem.empty()) {
      ++passed;
      if (expected_failure) ADD_FAILURE() << file << ": \"" << printable(input) << "\" passes now; drop it from the known failures";
    } else if (expected_failure) {
      ++known;
    } else {
      ADD_FAILURE() << file << ": \"" << printable(input) << "\": " << problem;
    }
  }
  std::cout << "[   WPT    ] " << file << ": " << passed << " of " << total << " cases pass";
  if (known > 0) std::cout << " (" << known << " known failures)";
  std::cout << std::endl;
}

TEST(WptUrl, UrlTestData) { run_table("urltestdata.json", check_url_case); }

TEST(WptUrl, ToAscii) { run_table("toascii.json", check_host_case); }

TEST(WptUrl, IdnaTestV2) {
  run_table("IdnaTestV2.json", [](const Value& test) -> std::string {
    // The empty input cannot be written as the host of a URL.
    if (test.find("input")->string().empty()) return "";
    return check_host_case(test);
  });
}

}  // namespace
