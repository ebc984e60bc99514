// Which addresses the main window may go to, for each of several service
// origins. Each case is written as a page would write it, with "{host}"
// standing for the service origin's host; it is parsed by our URL parser
// (against a page of the service origin where a base is given) and handed to
// the filter made for that origin.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "navigation_filter.hpp"

namespace {

enum class Verdict { admitted, refused, unparsable };

struct Case {
  std::string_view text;
  Verdict verdict;
  std::string_view base = {};
};

// Origins as the setting may write them: the shipped placeholder, a
// development service with a port, and a deeper name with digits and a hyphen.
constexpr std::string_view kOrigins[] = {
    "https://dromik.example",
    "https://localhost:24911",
    "https://app.service-2.example.com",
};

// The service origin's host as written in the setting ("https://" host
// [":" port], lower case), taken apart by hand rather than by the parser.
std::string written_host(std::string_view origin) {
  origin.remove_prefix(std::string_view("https://").size());
  return std::string(origin.substr(0, origin.find(':')));
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// ASCII letters and digits as their full-width forms (U+FF10..U+FF5A).
std::string full_width(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      const auto cp = static_cast<unsigned>(static_cast<unsigned char>(c)) + 0xFEE0u;
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Latin a, e and o swapped for their Cyrillic look-alikes.
std::string homograph(std::string text) {
  replace_all(text, "a", "\xD0\xB0");
  replace_all(text, "e", "\xD0\xB5");
  replace_all(text, "o", "\xD0\xBE");
  return text;
}

std::string expand(std::string_view pattern, std::string_view origin) {
  const std::string host = written_host(origin);
  std::string text(pattern);
  std::string percent_dots = host;
  replace_all(percent_dots, ".", "%2E");
  std::string full_width_dots = host;
  replace_all(full_width_dots, ".", "\xEF\xBC\x8E");  // U+FF0E
  std::string ideographic_dots = host;
  replace_all(ideographic_dots, ".", "\xE3\x80\x82");  // U+3002
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const auto first = static_cast<unsigned char>(host[0]);
  const std::string first_escape = {'%', kHex[first >> 4], kHex[first & 0xFu]};
  replace_all(text, "{HOST}", upper(host));
  replace_all(text, "{host%2E}", percent_dots);
  replace_all(text, "{host-full-width-dots}", full_width_dots);
  replace_all(text, "{host-ideographic-dots}", ideographic_dots);
  replace_all(text, "{host-full-width}", full_width(host));
  replace_all(text, "{host-homograph}", homograph(host));
  replace_all(text, "{host-tab}", host.substr(0, 1) + "\t" + host.substr(1));
  replace_all(text, "{host-newline}", host.substr(0, 1) + "\r\n" + host.substr(1));
  replace_all(text, "{host-escaped-first}", first_escape + host.substr(1));
  replace_all(text, "{host}", host);
  return text;
}

const Case kCases[] = {
    // The service origin's host over HTTPS, anything else as it may be.
    {"https://{host}", Verdict::admitted},
    {"https://{host}/", Verdict::admitted},
    {"https://{host}/dashboard/laser?bridge=installed#top", Verdict::admitted},
    {"https://{host}:8443/", Verdict::admitted},
    {"https://{host}:443/", Verdict::admitted},
    {"https://{host}:0/", Verdict::admitted},
    {"https://user:secret@{host}/", Verdict::admitted},
    {"https://evil.example@{host}/", Verdict::admitted},
    {"HTTPS://{HOST}/", Verdict::admitted},
    // Spellings that the parser turns into the same host.
    {"https:{host}/", Verdict::admitted},
    {"https:///{host}/", Verdict::admitted},
    {"https:\\\\{host}\\path", Verdict::admitted},
    {"https://{host}\\@evil.example/", Verdict::admitted},
    {"https://{host-tab}/", Verdict::admitted},
    {"https://{host-newline}/", Verdict::admitted},
    {"https://{host%2E}/", Verdict::admitted},
    {"https://{host-escaped-first}/", Verdict::admitted},
    {"https://{host-full-width-dots}/", Verdict::admitted},
    {"https://{host-ideographic-dots}/", Verdict::admitted},
    {"https://{host-full-width}/", Verdict::admitted},
    {"  https://{host}/  ", Verdict::admitted},
    // Links on a page of the service origin.
    {"../other?x=1", Verdict::admitted, "https://{host}/a/b"},
    {"#section", Verdict::admitted, "https://{host}/a/b"},
    {"//{host}/elsewhere", Verdict::admitted, "https://{host}/a/b"},
    {"//evil.example/", Verdict::refused, "https://{host}/a/b"},
    {"http:{host}/", Verdict::refused, "https://{host}/a/b"},
    // Another host that only looks like it.
    {"https://{host}@evil.example/", Verdict::refused},
    {"https://{host}:443@evil.example/", Verdict::refused},
    {"https://evil.example\\@{host}/", Verdict::refused},
    {"https://evil.example#@{host}/", Verdict::refused},
    {"https://evil.example?@{host}/", Verdict::refused},
    {"https://evil.example/{host}", Verdict::refused},
    {"https://{host}./", Verdict::refused},
    {"https://{HOST}./", Verdict::refused},
    {"https://{host}%2E/", Verdict::refused},
    {"https://sub.{host}/", Verdict::refused},
    {"https://x{host}/", Verdict::refused},
    {"https://{host}.evil.example/", Verdict::refused},
    {"https://{host-homograph}/", Verdict::refused},
    {"https://127.0.0.1/", Verdict::refused},
    {"https://0x7f.1/", Verdict::refused},
    {"https://0177.0.0.1/", Verdict::refused},
    {"https://2130706433/", Verdict::refused},
    {"https://[::1]/", Verdict::refused},
    {"https://[::ffff:127.0.0.1]/", Verdict::refused},
    // The right host under another scheme.
    {"http://{host}/", Verdict::refused},
    {"wss://{host}/", Verdict::refused},
    {"ftp://{host}/", Verdict::refused},
    {"file://{host}/share", Verdict::refused},
    {"file:///C:/Windows/", Verdict::refused},
    {"about:blank", Verdict::refused},
    {"data:text/html,<script>alert(1)</script>", Verdict::refused},
    {"blob:https://{host}/6f1c2d0e-1b2a-4c3d-8e9f-0a1b2c3d4e5f", Verdict::refused},
    {"javascript:alert(document.domain)", Verdict::refused},
    {"javascript://{host}/%0Aalert(1)", Verdict::refused},
    {"dromik-bridge://{host}/", Verdict::refused},
    // Not addresses at all: the shell never gets as far as asking.
    {"https://{host} .evil.example/", Verdict::unparsable},
    {"https://{host}:65536/", Verdict::unparsable},
    {"https://{host}%00/", Verdict::unparsable},
    {"//{host}/", Verdict::unparsable},
};

TEST(NavigationFilter, VerdictOnEachAddressAsAPageWritesIt) {
  for (const std::string_view origin_text : kOrigins) {
    SCOPED_TRACE("service origin \"" + std::string(origin_text) + "\"");
    const auto origin = url::parse(origin_text);
    ASSERT_TRUE(origin.has_value()) << origin.error().text;
    const shell::NavigationFilter filter = dromik::main_window_filter(*origin);
    for (const Case& test : kCases) {
      const std::string text = expand(test.text, origin_text);
      SCOPED_TRACE("address \"" + text + "\"");
      std::optional<url::Url> base;
      if (!test.base.empty()) {
        auto parsed_base = url::parse(expand(test.base, origin_text));
        ASSERT_TRUE(parsed_base.has_value());
        base = std::move(*parsed_base);
      }
      const auto target = url::parse(text, base ? &*base : nullptr);
      if (test.verdict == Verdict::unparsable) {
        EXPECT_FALSE(target.has_value());
        continue;
      }
      ASSERT_TRUE(target.has_value()) << target.error().text;
      EXPECT_EQ(filter(*target), test.verdict == Verdict::admitted) << "parsed as " << target->href();
    }
  }
}

}  // namespace
