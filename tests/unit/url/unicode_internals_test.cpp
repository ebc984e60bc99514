// Punycode and NFC, the two algorithms of domain to ASCII that WPT reaches
// only through whole domains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nfc.hpp"
#include "punycode.hpp"

namespace {

using url::detail::punycode_decode;
using url::detail::punycode_encode;
using url::detail::to_nfc;

TEST(Punycode, EncodesAndDecodesBothWays) {
  struct Case {
    std::u32string label;
    std::string encoded;
  };
  const Case cases[] = {
      {U"bücher", "bcher-kva"},
      {U"テスト", "zckzah"},
      {U"испытание", "80akhbyknj4f"},
      {U"δοκιμή", "jxalpdlp"},
      {U"a-b-ü", "a-b--3ra"},  // hyphens among the basic code points
      {U"ü", "tda"},
      {U"\U0001F600", "e28h"},  // beyond the BMP
  };
  for (const Case& test : cases) {
    EXPECT_EQ(punycode_encode(test.label), test.encoded) << test.encoded;
    EXPECT_EQ(punycode_decode(test.encoded), test.label) << test.encoded;
  }
}

TEST(Punycode, RefusesWhatDoesNotDecode) {
  const std::string_view inputs[] = {
      "99999999999999999",  // overflows 32 bits
      "zz",                 // ends inside a number
      "abc-!",              // not a base-36 digit
      "\xC3\xBC-tda",       // non-ASCII before the delimiter
      "zzzzzzzz",           // a code point past U+10FFFF
  };
  for (const std::string_view input : inputs) EXPECT_FALSE(punycode_decode(input).has_value()) << input;
}

std::u32string parse_code_points(const std::string& field) {
  std::u32string out;
  std::istringstream words(field);
  std::string word;
  while (words >> word) out.push_back(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
  return out;
}

// Every line of Unicode's own conformance file: NFC(c1) = NFC(c2) = NFC(c3)
// = c2 and NFC(c4) = NFC(c5) = c4. Its code points are those of the data
// that our tables come from, so nothing is left out.
TEST(Nfc, PassesUnicodesNormalizationTest) {
  const char* path = std::getenv("DROMIK_NORMALIZATION_TEST");
  std::ifstream file(path ? path : DROMIK_NORMALIZATION_TEST);
  if (!file) FAIL() << "NormalizationTest.txt not found: " << (path ? path : DROMIK_NORMALIZATION_TEST);
  int lines = 0;
  int failures = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    std::vector<std::u32string> columns;
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 5 && std::getline(fields, field, ';'); ++i) columns.push_back(parse_code_points(field));
    ASSERT_EQ(columns.size(), 5u) << line;
    ++lines;
    const bool ok = to_nfc(columns[0]) == columns[1] && to_nfc(columns[1]) == columns[1] &&
                    to_nfc(columns[2]) == columns[1] && to_nfc(columns[3]) == columns[3] &&
                    to_nfc(columns[4]) == columns[3];
    if (!ok && ++failures <= 20) ADD_FAILURE() << "NFC differs on: " << line;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(lines, 10000);
  std::cout << "[   NFC    ] " << lines - failures << " of " << lines << " lines pass" << std::endl;
}

}  // namespace
