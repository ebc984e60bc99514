/*
 * Feeds RequestReader well-formed, hostile and randomly mangled bytes and checks the state it
 * reports. A reader starts out incomplete and stays so while more bytes are needed, then ends as
 * complete or failed; both ends are final, whatever is fed later. The request is read only after
 * complete and the error status only after failed. The randomized test also passes complete
 * requests to respond and serialize, so parser output is tried against the router.
 */
#include "pelvane/request.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "pelvane/limits.hpp"
#include "pelvane/router.hpp"

namespace pelvane {
namespace {

// The query tells target from path(), and the uneven blanks around the Origin value, two before
// and one after, exercise trimming on both sides.
constexpr std::string_view kStatusRequest =
    "GET /status?probe=1 HTTP/1.1\r\nHost: 127.0.0.1:24892\r\nOrigin:  https://a.example \r\n\r\n";

TEST(RequestReader, ReadsARequestWhateverItsChunking) {
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, kStatusRequest.size()}) {
    RequestReader reader;
    ReadState state = ReadState::incomplete;
    for (std::size_t at = 0; at < kStatusRequest.size(); at += chunk) {
      // Checked before every feed, so the reader may report complete only on the chunk that holds
      // the last byte. With chunks of 1, 2, 3 and 7 bytes the line ends and the closing blank line
      // get split between feeds, which a parser looking at one chunk at a time would miss.
      ASSERT_EQ(state, ReadState::incomplete) << "chunk " << chunk;
      state = reader.feed(kStatusRequest.substr(at, chunk));
    }
    ASSERT_EQ(state, ReadState::complete) << "chunk " << chunk;
    const Request& r = reader.request();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/status?probe=1");
    EXPECT_EQ(r.path(), "/status");
    EXPECT_EQ(r.header("host"), "127.0.0.1:24892");
    EXPECT_EQ(r.header("origin"), "https://a.example") << "surrounding blanks are trimmed";
    EXPECT_FALSE(r.header("content-length"));
  }
}

TEST(RequestReader, ReadsExactlyContentLengthBytesOfBody) {
  RequestReader reader;
  EXPECT_EQ(reader.feed("POST /handoff HTTP/1.1\r\nHOST: x\r\nContent-Length: 5\r\n\r\nab"), ReadState::incomplete);
  // Two of the five body bytes came with the head, so this chunk supplies "cdE" and the remaining
  // "XTRA" is dropped.
  EXPECT_EQ(reader.feed("cdEXTRA"), ReadState::complete);
  EXPECT_EQ(reader.request().body, "abcdE");
  EXPECT_EQ(reader.request().header("host"), "x") << "header names are matched in lower case";
  EXPECT_EQ(reader.feed("more"), ReadState::complete) << "a finished request ignores later bytes";
  EXPECT_EQ(reader.request().body, "abcdE");
}

TEST(RequestReader, AcceptsHttp10WithoutHost) {
  RequestReader reader;
  ASSERT_EQ(reader.feed("GET / HTTP/1.0\r\n\r\n"), ReadState::complete);
  EXPECT_EQ(reader.request().version, "HTTP/1.0");
}

struct Hostile {
  const char* what;
  std::string bytes;
  int status;
};

// Each entry in fields must bring its own CRLF; the one added here is the blank line that ends the
// head. Host is already present, so a case that passes another one tests a duplicate.
std::string with_head(const std::string& fields) { return "GET /status HTTP/1.1\r\nHost: h\r\n" + fields + "\r\n"; }

// The status depends on the kind of refusal: 400 for malformed syntax, 413 for a body over the
// limit, 431 for a head over its limits, 501 for a transfer coding and 505 for a well-formed but
// unsupported version. A length too big for 64 bits is still a number, so it gets 413 and not 400.
// Repeated lengths are refused even when they agree.
TEST(RequestReader, RefusesHostileInputWithTheRightStatus) {
  const Hostile cases[] = {
      {"binary garbage", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), 400},
      {"a TLS hello's first byte alone", "\x16", 400},
      {"NUL in the method", std::string("G\0T / HTTP/1.1\r\n\r\n", 18), 400},
      {"UTF-8 in the target", "GET /st\xc3\xa4tus HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"UTF-8 in a header value", with_head("Origin: https://\xd0\xb4.example\r\n"), 400},
      {"Latin-1 byte in a header name", with_head("X-\xe9: 1\r\n"), 400},
      {"DEL in a header value", with_head("X-A: a\x7f\r\n"), 400},
      {"words, not a request", "hello there\r\n\r\n", 400},
      {"empty head", "\r\n\r\n", 400},
      {"leading blank line", "\r\nGET / HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"double blank in request line", "GET  / HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"tab as separator", "GET\t/ HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"four words", "GET / HTTP/1.1 x\r\nHost: h\r\n\r\n", 400},
      {"lower-case version", "GET / http/1.1\r\nHost: h\r\n\r\n", 400},
      {"HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 505},
      {"HTTP/0.9 version", "GET / HTTP/0.9\r\n\r\n", 505},
      {"overlong method", "GETGETGETGETGETGET / HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", 400},
      {"two Hosts", with_head("Host: evil.example\r\n"), 400},
      {"two Origins", with_head("Origin: a\r\nOrigin: b\r\n"), 400},
      {"two lengths", with_head("Content-Length: 1\r\nContent-Length: 1\r\n"), 400},
      {"field without colon", with_head("Origin\r\n"), 400},
      {"blank before colon", with_head("Origin : x\r\n"), 400},
      {"empty field name", with_head(": x\r\n"), 400},
      {"folded line", with_head("X-A: a\r\n b\r\n"), 400},
      {"bare LF ends a field", with_head("X-A: a\nX-B: b\r\n"), 400},
      {"bare CR in a field", with_head("X-A: a\rX-B: b\r\n"), 400},
      {"bare LF line ends throughout", "GET /status HTTP/1.1\nHost: h\n\n", 400},
      {"bare LF after the request line alone", "GET /status HTTP/1.1\n", 400},
      {"bare LF as the blank line", "GET /status HTTP/1.1\r\nHost: h\r\n\n", 400},
      {"CR before a letter", "GET /status HTTP/1.1\rHost: h\r\n\r\n", 400},
      {"chunked body", with_head("Transfer-Encoding: chunked\r\n"), 501},
      {"negative length", with_head("Content-Length: -1\r\n"), 400},
      {"signed length", with_head("Content-Length: +1\r\n"), 400},
      {"length with junk", with_head("Content-Length: 1x\r\n"), 400},
      {"empty length", with_head("Content-Length:\r\n"), 400},
      {"body too large", with_head("Content-Length: " + std::to_string(kMaxBodyBytes + 1) + "\r\n"), 413},
      {"length beyond 64 bits", with_head("Content-Length: 99999999999999999999999\r\n"), 413},
      {"head too large", with_head("X-A: " + std::string(kMaxHeadBytes, 'a') + "\r\n"), 431},
      {"endless request line", "GET /" + std::string(kMaxHeadBytes + 10, 'a'), 431},
      {"too many fields", with_head([] {
         std::string s;
         // The loop includes its upper bound, so it adds kMaxHeaderCount + 1 fields on top of the
         // Host from with_head.
         for (std::size_t i = 0; i <= kMaxHeaderCount; ++i) s += "X-" + std::to_string(i) + ": 1\r\n";
         return s;
       }()),
       431},
  };
  for (const Hostile& c : cases) {
    RequestReader reader;
    EXPECT_EQ(reader.feed(c.bytes), ReadState::failed) << c.what;
    EXPECT_EQ(reader.error_status(), c.status) << c.what;
    // This request would complete on a fresh reader, as AcceptsHttp10WithoutHost shows, so a
    // failed state here can only come from the earlier error.
    EXPECT_EQ(reader.feed("GET / HTTP/1.0\r\n\r\n"), ReadState::failed) << c.what << ": a failure is final";
  }
}

TEST(RequestReader, RefusesABadByteBeforeTheHeadIsComplete) {
  // Garbage is refused on arrival, not after the client has filled the limit
  // or the deadline has passed.
  RequestReader reader;
  // The good prefix must leave the reader waiting; otherwise the failure below could not be put
  // down to the bad byte.
  EXPECT_EQ(reader.feed("GET /"), ReadState::incomplete);
  EXPECT_EQ(reader.feed("\xff"), ReadState::failed);
  EXPECT_EQ(reader.error_status(), 400);
}

// A head of `size` bytes, terminator included, padded in one header field.
std::string head_of_size(std::size_t size) {
  const std::string start = "GET / HTTP/1.1\r\nHost: h\r\nX-Pad: ";
  const std::string end = "\r\n\r\n";
  std::string head = start;
  // The fixed parts take 32 and 4 bytes, so a size of 100 gets 64 bytes of padding. The size must
  // be at least 36: below that the unsigned subtraction wraps round to a huge count and append
  // throws.
  head.append(size - start.size() - end.size(), 'a');
  head.append(end);
  return head;
}

TEST(RequestReader, AcceptsAHeadOfExactlyTheLimit) {
  RequestReader at_limit;
  EXPECT_EQ(at_limit.feed(head_of_size(kMaxHeadBytes)), ReadState::complete);

  // One byte more in the same shape must fail, which together with the case above pins the limit
  // as inclusive.
  RequestReader over_limit;
  EXPECT_EQ(over_limit.feed(head_of_size(kMaxHeadBytes + 1)), ReadState::failed);
  EXPECT_EQ(over_limit.error_status(), 431);
}

TEST(RequestReader, SurvivesMangledRequestsInRandomChunks) {
  // Mutations of a real request, fed in chunks of random size: whatever the
  // bytes, the reader ends in a known state and a complete request can be
  // answered. Run under the sanitizers, this is where a stray read shows.
  const std::string seed =
      "POST /handoff?x=1 HTTP/1.1\r\nHost: 127.0.0.1:24892\r\nContent-Length: 12\r\n"
      "Origin: https://a.example\r\n\r\ndromik-bridge";
  const std::set<int> failures = {400, 413, 431, 501, 505};
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  // The distributions may give other values on another library, so the mutations can differ there.
  std::mt19937 random(24892);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = seed;
    for (int edits = std::uniform_int_distribution(1, 6)(random); edits > 0; --edits) {
      // The range includes size() so that an insertion can also append. Erasing and overwriting
      // need an existing byte, hence their bounds checks. The range is taken afresh for each edit
      // because earlier edits change the length.
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size())(random);
      char byte = static_cast<char>(std::uniform_int_distribution(0, 255)(random));
      switch (std::uniform_int_distribution(0, 3)(random)) {
        case 0: bytes.insert(at, 1, byte); break;
        case 1: if (at < bytes.size()) bytes.erase(at, 1); break;
        case 2: if (at < bytes.size()) bytes[at] = byte; break;
        // Runs of up to 9000 equal bytes reach the size checks, which single-byte edits would
        // hardly ever do.
        default: bytes.insert(at, std::string(std::uniform_int_distribution<std::size_t>(0, 9000)(random), byte));
      }
    }
    RequestReader reader;
    ReadState state = ReadState::incomplete;
    // Feeding stops at the first final state. The last step may carry at past the end, which is
    // harmless: substr shortens the last chunk and the loop condition is tested before at is used
    // again.
    for (std::size_t at = 0; at < bytes.size() && state == ReadState::incomplete;) {
      std::size_t n = std::uniform_int_distribution<std::size_t>(1, 64)(random);
      state = reader.feed(std::string_view(bytes).substr(at, n));
      at += n;
    }
    // Running out of bytes while still incomplete is a valid outcome too, for instance when an
    // edit removes part of the closing blank line, so that state has no check. A failure must
    // carry one of the five known statuses, and a complete request must yield a non-empty answer
    // from a fresh BridgeState.
    if (state == ReadState::failed) {
      EXPECT_TRUE(failures.contains(reader.error_status())) << reader.error_status();
    } else if (state == ReadState::complete) {
      BridgeState bridge;
      EXPECT_FALSE(serialize(respond(reader.request(), bridge)).empty());
    }
  }
}

}  // namespace
}  // namespace pelvane
