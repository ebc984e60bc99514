#include "response.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace fake_webview2 {
namespace {

using shell::webview2::com::WebResourceResponse;
using shell::webview2::com::WebResourceResponseVtbl;

struct FakeResponse {
  WebResourceResponse com;
  IStream* content;
  int status;
  std::wstring reason;
  std::wstring headers;
};

constexpr char kResponseName[] = "ICoreWebView2WebResourceResponse";
constexpr std::size_t kResponseLength = 10;

FullTable<WebResourceResponseVtbl, kResponseLength>& table() {
  static FullTable<WebResourceResponseVtbl, kResponseLength> full = [] {
    FullTable<WebResourceResponseVtbl, kResponseLength> made{};
    made.declared.QueryInterface = &query;
    made.declared.AddRef = made.declared.Release = &keep;
    fill_unmodelled<kResponseName>(made.all);
    return made;
  }();
  return full;
}

/// What a reading thread found.
struct Reading {
  IStream* content = nullptr;
  std::size_t bytes = 0;
  HRESULT failed = S_OK;
};

// The documentation asks for a content stream that is agile or made on a
// background thread, "to prevent performance impact to the UI thread": the
// runtime reads it elsewhere. On which thread, in which apartment and when
// it is not said; the stand-in reads it from a thread of its own in the
// multithreaded apartment, without marshalling, once the handler returned.
DWORD WINAPI read_content(void* given) {
  auto* reading = static_cast<Reading*>(given);
  const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  char chunk[4096];
  for (;;) {
    ULONG got = 0;
    const HRESULT read = reading->content->Read(chunk, sizeof chunk, &got);
    if (FAILED(read)) {
      reading->failed = read;
      break;
    }
    reading->bytes += got;
    // S_FALSE or nothing read: the end of the content.
    if (read != S_OK || got == 0) {
      break;
    }
  }
  if (SUCCEEDED(joined)) {
    CoUninitialize();
  }
  return 0;
}

/// An HTTP field name: one or more token characters.
bool is_token(std::wstring_view name) {
  constexpr std::wstring_view kSeparators = L"()<>@,;:\\\"/[]?={} \t";
  return !name.empty() && std::ranges::all_of(name, [&](wchar_t c) {
    return c > 0x20 && c < 0x7F && kSeparators.find(c) == std::wstring_view::npos;
  });
}

bool is_field_value(std::wstring_view value) {
  return std::ranges::all_of(
      value, [](wchar_t c) { return (c >= 0x20 || c == L'\t') && c != 0x7F; });
}

// "The raw response header string delimited by newline": what the runtime
// does with a carriage return before the newline, or with a line that is no
// "Name: value", is not documented. The stand-in takes a CR LF as a line's
// end all the same and says so, and names every line that is no field.
void read_headers(const std::wstring& block) {
  std::fprintf(stderr, "fake runtime: headers\n");
  bool carriage_return = false;
  std::size_t at = 0;
  while (at <= block.size()) {
    const std::size_t end = block.find(L'\n', at);
    std::wstring line = block.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
    at = end == std::wstring::npos ? block.size() + 1 : end + 1;
    if (!line.empty() && line.back() == L'\r') {
      carriage_return = true;
      line.pop_back();
    }
    // A newline after the last line ends it; it starts no line of its own.
    if (line.empty() && at > block.size()) {
      break;
    }
    std::fprintf(stderr, "%ls\n", line.c_str());
    const std::size_t colon = line.find(L':');
    std::wstring_view value = std::wstring_view{line};
    value = colon == std::wstring::npos ? std::wstring_view{} : value.substr(colon + 1);
    while (!value.empty() && (value.front() == L' ' || value.front() == L'\t')) {
      value.remove_prefix(1);
    }
    if (colon == std::wstring::npos || !is_token(std::wstring_view{line}.substr(0, colon)) ||
        !is_field_value(value)) {
      std::fprintf(stderr, "fake runtime: a header line that is no \"Name: value\": %ls\n",
                   line.c_str());
    }
  }
  std::fprintf(stderr, "fake runtime: end of headers\n");
  if (carriage_return) {
    std::fprintf(stderr, "fake runtime: header lines end in CR LF, "
                         "where the documentation names a newline\n");
  }
  std::fflush(stderr);
}

}  // namespace

WebResourceResponse* make_response(IStream* content, int status, LPCWSTR reason, LPCWSTR headers) {
  if (content != nullptr) {
    content->AddRef();
  }
  return &(new FakeResponse{{&table().declared}, content, status, reason != nullptr ? reason : L"",
                            headers != nullptr ? headers : L""})
              ->com;
}

void read_response(WebResourceResponse* answer) {
  auto* response = reinterpret_cast<FakeResponse*>(answer);
  // Left to the reader should it not end in time.
  auto* reading = new Reading{response->content};
  bool read = response->content == nullptr;
  if (!read) {
    HANDLE reader = CreateThread(nullptr, 0, &read_content, reading, 0, nullptr);
    // The runtime goes on meanwhile; the stand-in waits, a bounded while, so
    // that its log keeps the order of events.
    read = reader != nullptr && WaitForSingleObject(reader, 5000) == WAIT_OBJECT_0;
    if (!read) {
      say("response content not read within 5 seconds from another thread");
    }
    if (reader != nullptr) {
      CloseHandle(reader);
    }
  }
  if (!read) {
    return;
  }
  if (FAILED(reading->failed)) {
    std::fprintf(stderr, "fake runtime: response content unreadable from another thread: 0x%08lX\n",
                 static_cast<unsigned long>(reading->failed));
  }
  std::fprintf(stderr, "fake runtime: response %d %ls, %zu bytes\n", response->status,
               response->reason.c_str(), reading->bytes);
  delete reading;
  read_headers(response->headers);
}

}  // namespace fake_webview2
