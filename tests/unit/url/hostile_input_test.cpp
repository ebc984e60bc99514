// Hostile input: random and oversized URLs must neither crash the parser
// (the sanitizer build runs this too) nor yield a serialisation that parses
// to something else.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace {

// Pieces that steer the state machine into its corners.
constexpr std::string_view kPieces[] = {
    "https:", "http:", "file:", "sc:", "blob:", "data:", "//", "/", "\\", "..", ".", "%2e", "%2E%2e",
    "?", "#", "@", ":", "[", "]", "::", "1.2.3.4", "0x7f", "0", "255", "%", "%41", "%zz", "%00",
    "a", "Z", "xn--", "-", "C|", "c:", "localhost", " ", "\t", "\n", "\x01", "\x7f", "\xC3\xBC",
    "\xE3\x80\x82", "\xEF\xBC\x8E", "\xE2\x80\x8D", "\xD7\x90", "\xCC\x81", "\xC2\xAD", "\xF0\x9F\x98\x80",
    "\xE1\x9E\xB4", "\xF3\xA0\x80\x81", "~", "^", "|", "'", "\"", "<", ">", "`", "{", "}",
};

TEST(HostileInput, RandomUrlsParseToStableSerialisations) {
  std::mt19937 random(20241215);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(1, 24);
  const auto base = url::parse("https://base.example/dir/page?q#f");
  ASSERT_TRUE(base.has_value());
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    for (int i = length(random); i > 0; --i) input += kPieces[pick(random)];
    const auto result = url::parse(input, round % 2 == 0 ? &*base : nullptr);
    if (!result) continue;
    ++parsed;
    // A URL's serialisation parses back to that same URL.
    const auto again = url::parse(result->href());
    ASSERT_TRUE(again.has_value()) << "input \"" << input << "\" gave \"" << result->href() << "\"";
    EXPECT_EQ(again->href(), result->href()) << "input \"" << input << "\"";
  }
  EXPECT_GT(parsed, 1000);  // the pieces do reach the parser's success paths
}

TEST(HostileInput, OversizedInputIsHandled) {
  const std::string long_path = "https://a.example/" + std::string(1 << 20, 'x');
  ASSERT_TRUE(url::parse(long_path).has_value());

  std::string many_dots = "https://a.example/";
  for (int i = 0; i < 100000; ++i) many_dots += "../";
  const auto climbed = url::parse(many_dots);
  ASSERT_TRUE(climbed.has_value());
  EXPECT_EQ(climbed->pathname(), "/");

  std::string many_labels = "https://";
  for (int i = 0; i < 50000; ++i) many_labels += "\xC3\xBC.";
  const auto labels = url::parse(many_labels + "example/");
  ASSERT_TRUE(labels.has_value());
  EXPECT_EQ(labels->hostname().substr(0, 8), "xn--tda.");

  EXPECT_FALSE(url::parse("https://" + std::string(100000, '1') + "/").has_value());
  EXPECT_FALSE(url::parse("https://a.example:" + std::string(100000, '9') + "/").has_value());
}

}  // namespace
