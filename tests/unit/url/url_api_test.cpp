// The URL API's own behaviour beyond the WPT tables: how it takes bytes that
// are not UTF-8, how the port is exposed, and what a parsed URL keeps.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "url/url.hpp"

namespace {

TEST(UrlApi, RefusesInputThatIsNotUtf8) {
  // Each of these would be a different URL to a browser's decoder; the API
  // takes UTF-8 only and says so instead of guessing.
  const std::string_view inputs[] = {
      "https://example.com/\xFF",               // a byte that never starts UTF-8
      "https://ex\xC3.com/",                    // a cut sequence
      "https://example.com/\xC0\xAF",           // an overlong "/"
      "https://example.com/\xED\xA0\x80",       // a UTF-16 surrogate
      "https://example.com/\xF4\x90\x80\x80",   // past U+10FFFF
  };
  for (const std::string_view input : inputs) {
    const auto result = url::parse(input);
    ASSERT_FALSE(result.has_value()) << input;
    EXPECT_EQ(result.error().text, "the input is not valid UTF-8");
  }
}

TEST(UrlApi, PortIsAbsentWhenItIsTheSchemesDefault) {
  struct Case {
    std::string_view input;
    std::optional<std::uint16_t> port;
    std::string_view host;
  };
  const Case cases[] = {
      {"https://a.example:443/", std::nullopt, "a.example"},
      {"https://a.example:0443/", std::nullopt, "a.example"},
      {"http://a.example:443/", 443, "a.example:443"},
      {"wss://a.example:80/", 80, "a.example:80"},
      {"https://a.example:65535/", 65535, "a.example:65535"},
      {"foo://a.example:443/", 443, "a.example:443"},
      {"https://a.example:/", std::nullopt, "a.example"},
  };
  for (const Case& test : cases) {
    const auto url = url::parse(test.input);
    ASSERT_TRUE(url.has_value()) << test.input;
    EXPECT_EQ(url->port_number(), test.port) << test.input;
    EXPECT_EQ(url->host(), test.host) << test.input;
  }
  EXPECT_FALSE(url::parse("https://a.example:65536/").has_value());
  EXPECT_FALSE(url::parse("https://a.example:99999999999999999999999/").has_value());
}

TEST(UrlApi, HostPresenceAndPathKind) {
  struct Case {
    std::string_view input;
    bool has_host;
    bool opaque_path;
    bool special;
  };
  const Case cases[] = {
      {"https://a.example/", true, false, true},
      {"file:///etc/hosts", true, false, true},  // the empty host
      {"mailto:someone@example.com", false, true, false},
      {"data:,hello", false, true, false},
      {"sc:/path", false, false, false},
      {"sc://host/path", true, false, false},
      {"sc://", true, false, false},  // an empty opaque host
  };
  for (const Case& test : cases) {
    const auto url = url::parse(test.input);
    ASSERT_TRUE(url.has_value()) << test.input;
    EXPECT_EQ(url->has_host(), test.has_host) << test.input;
    EXPECT_EQ(url->has_opaque_path(), test.opaque_path) << test.input;
    EXPECT_EQ(url->is_special(), test.special) << test.input;
  }
}

TEST(UrlApi, ResolvingAgainstABaseKeepsTheBaseIntact) {
  const auto base = url::parse("https://user:pw@a.example:8443/dir/page?q#f");
  ASSERT_TRUE(base.has_value());
  // The copy is the point: what the base was before it served as one.
  const url::Url before = *base;  // NOLINT(performance-unnecessary-copy-initialization)
  const auto resolved = url::parse("../other", &*base);
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(resolved->href(), "https://user:pw@a.example:8443/other");
  EXPECT_EQ(*base, before);
  // The same URL reached two ways compares equal.
  EXPECT_EQ(*resolved, *url::parse("https://user:pw@A.EXAMPLE:8443/dir/../other"));
}

TEST(UrlApi, DomainToAsciiDirectly) {
  struct Case {
    std::string_view domain;
    std::optional<std::string_view> ascii;
  };
  const Case cases[] = {
      {"Example.COM", "example.com"},
      {"xn--Invalid-Punycode-", "xn--invalid-punycode-"},  // ASCII is only lower-cased
      {"B\xC3\xBC" "cher.example", "xn--bcher-kva.example"},
      {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", "xn--zckzah"},  // テスト
      {"\xCE\xB4\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE", "xn--jxalpdlp"},  // δοκιμή
      {"\xD0\xB8\xD1\x81\xD0\xBF\xD1\x8B\xD1\x82\xD0\xB0\xD0\xBD\xD0\xB8\xD0\xB5", "xn--80akhbyknj4f"},  // испытание
      {"\xE6\xB8\xAC\xE8\xA9\xA6", "xn--g6w251d"},  // 測試
      {"\xD7\x98\xD7\xA2\xD7\xA1\xD7\x98", "xn--deba0ad"},  // טעסט, right to left
      {"fa\xC3\x9F.de", "xn--fa-hia.de"},  // ß is kept: processing is not transitional
      {"a\xC2\xAD" "b", "ab"},  // the soft hyphen is ignored
      {"\xC2\xAD", std::nullopt},  // nothing is left of it
      {"", std::nullopt},
      {"\xEF\xBF\xBD.example", std::nullopt},  // U+FFFD is disallowed
      {"\xCC\x81" "a.example", std::nullopt},  // a label may not start with a mark
      {"a\xE2\x80\x8D" "b", std::nullopt},  // ZWJ with no virama before it
      {"\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D", "xn--11b6iy14e"},  // ZWJ after a virama
      {"a\xD7\x90", std::nullopt},  // Latin then Hebrew breaks the bidi rule
      {"\xD7\x90" "1", "xn--1-zhc"},  // Hebrew ending in a digit keeps it
      {"a b.example", std::nullopt},  // forbidden domain code points, ASCII...
      {"a%41.example", std::nullopt},
      {"a\x7F.example", std::nullopt},
      {"\xEF\xBC\x85" "41.example", std::nullopt},  // ...or mapped to them (U+FF05)
  };
  for (const Case& test : cases) {
    const auto ascii = url::domain_to_ascii(test.domain);
    if (test.ascii) {
      ASSERT_TRUE(ascii.has_value()) << test.domain << ": " << ascii.error().text;
      EXPECT_EQ(*ascii, *test.ascii);
    } else {
      EXPECT_FALSE(ascii.has_value()) << test.domain << " gave " << ascii.value_or("");
    }
  }
}

}  // namespace
