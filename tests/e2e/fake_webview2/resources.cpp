/*
 * Plays a fixed series of resource requests and decides for each whether the client's handler gets
 * to see it. An address is first brought to its comparable form, then held against the filters
 * stored so far; a match goes to the handler through one static pair of request and arguments
 * objects. Those objects carry no data of their own: their methods read and write the single
 * current offer, so requests must be played one after another. Filters have to be added before the
 * series is played, or its requests count as left to the network.
 */
#include "resources.hpp"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "response.hpp"

namespace fake_webview2 {
namespace {

using namespace shell::webview2::com;

/// COREWEBVIEW2_WEB_RESOURCE_CONTEXT values of the series.
constexpr int kContextAll = 0;
constexpr int kContextDocument = 1;
constexpr int kContextScript = 6;
constexpr int kContextXmlHttpRequest = 7;

// The view is compared by address and never dereferenced; sources is a mask, so 5 takes both
// documents (1) and service workers (4).
struct Filter {
  const void* view;
  std::wstring uri;
  int context;
  unsigned sources;
};
std::vector<Filter> filters;

// One and the same filter must meet all the conditions; they cannot be pieced together from
// several. A filter with sources 1 turns down a service worker's request, as 1 & 4 is 0, however
// well its address matches.
bool offered(const void* view, const std::wstring& uri, int context, unsigned source) {
  return std::ranges::any_of(filters, [&](const Filter& filter) {
    return filter.view == view && (filter.context == kContextAll || filter.context == context) &&
           (filter.sources & source) != 0 && wildcard_matches(filter.uri, uri);
  });
}

// --- the request and its event's arguments -----------------------------------
struct Offer {
  std::wstring uri;
  int context = 0;
  WebResourceResponse* answer = nullptr;
};
// The request being played. It is overwritten by the next one, so what the handler reads through
// its arguments holds only while it runs.
Offer offer;

HRESULT STDMETHODCALLTYPE request_uri(WebResourceRequest*, LPWSTR* uri) {
  *uri = task_string(offer.uri.c_str());
  return S_OK;
}
constexpr char kRequestName[] = "ICoreWebView2WebResourceRequest";
FullTable<WebResourceRequestVtbl, 10> request_table{};
WebResourceRequest request{&request_table.declared};

HRESULT STDMETHODCALLTYPE get_request(WebResourceRequestedArgs*, WebResourceRequest** out) {
  *out = &request;
  return S_OK;
}
// The last call wins, and a null takes back an answer given earlier in the same event.
HRESULT STDMETHODCALLTYPE put_response(WebResourceRequestedArgs*, WebResourceResponse* value) {
  offer.answer = value;
  return S_OK;
}
// get_ResourceContext, slot 7: typed here, as the shell does not call it.
HRESULT STDMETHODCALLTYPE get_context(WebResourceRequestedArgs*, int* context) {
  *context = offer.context;
  return S_OK;
}
// Counted from 0, so this is the last of the table's eight slots.
constexpr std::size_t kContextSlot = 7;
constexpr char kArgsName[] = "ICoreWebView2WebResourceRequestedEventArgs";
FullTable<WebResourceRequestedArgsVtbl, 8> args_table{};
WebResourceRequestedArgs args{&args_table.declared};

void fill_tables() {
  static bool filled = false;
  if (filled) {
    return;
  }
  filled = true;
  request_table.declared.QueryInterface = &query<WebResourceRequest>;
  request_table.declared.AddRef = request_table.declared.Release = &keep<WebResourceRequest>;
  request_table.declared.get_Uri = &request_uri;
  fill_unmodelled<kRequestName>(request_table.all);
  args_table.declared.QueryInterface = &query<WebResourceRequestedArgs>;
  args_table.declared.AddRef = args_table.declared.Release = &keep<WebResourceRequestedArgs>;
  args_table.declared.get_Request = &get_request;
  args_table.declared.put_Response = &put_response;
  args_table.all[kContextSlot] = reinterpret_cast<Slot>(&get_context);
  fill_unmodelled<kArgsName>(args_table.all);
}

/// A request of the series: where to, of which kind, from which source.
struct Request {
  const wchar_t* uri;
  int context;
  // A single flag here, where a filter holds a mask of them.
  unsigned source;
};

void put(WebView* view, EventHandler<WebResourceRequestedArgs>* handler, const Request& made) {
  const std::wstring uri = made.uri;
  const std::wstring compared = comparable_uri(uri);
  // Logged only where the comparable form differs, as for the host with a Cyrillic first letter.
  if (compared != uri) {
    say_wide(L"resource " + uri + L" compared as " + compared);
  }
  // No handler has the same outcome as no matching filter.
  if (handler == nullptr || !offered(view, compared, made.context, made.source)) {
    say_wide(L"resource " + uri + L" not offered");
    say_wide(L"resource " + uri + L" left to the network");
    return;
  }
  say_wide(L"resource " + uri + L" offered");
  // Starting with a null answer keeps the previous request's response from being taken for this
  // one's.
  offer = Offer{compared, made.context, nullptr};
  handler->lpVtbl->Invoke(handler, view, &args);
  // Read as soon as Invoke returns, so an answer has to be put before the handler ends.
  WebResourceResponse* answer = offer.answer;
  say_wide(L"resource " + uri + (answer != nullptr ? L" answered" : L" left to the network"));
  if (answer != nullptr) {
    read_response(answer);
  }
}

}  // namespace

// The pattern is stored as given, not normalised. Matching is case-sensitive and requests arrive
// with a lower-case host, so a pattern with capitals in its host takes nothing.
void add_resource_filter(const void* view, const wchar_t* uri, int context, unsigned sources) {
  // "Specifying a nullptr for the uri is equivalent to an empty string
  // which matches no URIs."
  filters.push_back(Filter{view, uri != nullptr ? uri : L"", context, sources});
}

// Walks both strings once and, on a mismatch, goes back to the last star alone, without recursion.
// With "a*c" and "abcc" the star first takes nothing, then "b", then "bc", after which the final
// "c" matches and both strings are used up.
bool wildcard_matches(std::wstring_view filter, std::wstring_view uri) {
  std::size_t f = 0;
  std::size_t u = 0;
  // Where the last "*" was, and how much of the URI it has taken.
  std::size_t star = std::wstring_view::npos;
  std::size_t taken = 0;
  while (u < uri.size()) {
    if (f < filter.size() && filter[f] == L'*') {
      star = f++;
      taken = u;
      continue;
    }
    if (f < filter.size()) {
      // A backslash before anything else, or at the end of the filter, is an ordinary character.
      const bool escaped = filter[f] == L'\\' && f + 1 < filter.size() &&
                           (filter[f + 1] == L'*' || filter[f + 1] == L'?');
      const wchar_t wanted = escaped ? filter[f + 1] : filter[f];
      if ((!escaped && wanted == L'?') || wanted == uri[u]) {
        f += escaped ? 2 : 1;
        ++u;
        continue;
      }
    }
    if (star == std::wstring_view::npos) {
      return false;
    }
    // Lets the last star take one more character and tries the rest of the filter again from
    // there.
    f = star + 1;
    u = ++taken;
  }
  while (f < filter.size() && filter[f] == L'*') {
    ++f;
  }
  return f == filter.size();
}

std::wstring comparable_uri(std::wstring_view uri) {
  uri = uri.substr(0, uri.find(L'#'));
  const std::size_t scheme_end = uri.find(L"://");
  if (scheme_end == std::wstring_view::npos) {
    // Without "://" there is no host to find, so just the fragment is cut.
    return std::wstring{uri};
  }
  const std::size_t host_start = scheme_end + 3;
  // With no path or query the search gives npos, which min turns into the end of the address.
  const std::size_t host_end = std::min(uri.find_first_of(L"/?", host_start), uri.size());
  std::wstring scheme{uri.substr(0, scheme_end)};
  std::wstring authority{uri.substr(host_start, host_end - host_start)};
  for (wchar_t& c : scheme) {
    c = static_cast<wchar_t>(std::towlower(c));
  }
  // The host lies after any user information and before any port.
  const std::size_t at = authority.rfind(L'@');
  const std::size_t host_from = at == std::wstring::npos ? 0 : at + 1;
  // Searching from the host on keeps a colon in the user information from passing for the port's.
  const std::size_t port = authority.find(L':', host_from);
  std::wstring host =
      authority.substr(host_from, port == std::wstring::npos ? port : port - host_from);
  wchar_t ascii[256] = L"";
  // On failure the result is 0 and the host stays as it was, merely put in lower case below.
  if (const int made = IdnToAscii(0, host.c_str(), static_cast<int>(host.size()), ascii, 256);
      made > 0) {
    host.assign(ascii, static_cast<std::size_t>(made));
  }
  for (wchar_t& c : host) {
    c = static_cast<wchar_t>(std::towlower(c));
  }
  std::wstring rest{uri.substr(host_end)};
  if (rest.empty() || rest.front() != L'/') {
    rest.insert(0, L"/");
  }
  return scheme + L"://" + authority.substr(0, host_from) + host +
         (port == std::wstring::npos ? L"" : authority.substr(port)) + rest;
}

void offer_requests(WebView* view, EventHandler<WebResourceRequestedArgs>* handler) {
  fill_tables();
  // The launch page as a frame's document in a service page; a request from a
  // service page's script; one from the service's worker, which the plain
  // filter does not take; other hosts, and hosts that only look like the
  // application's own, which no filter of the shell's takes.
  const Request series[] = {
      {L"https://app.localhost/", kContextDocument, kSourceDocument},
      {L"https://app.localhost/assets/missing.json", kContextXmlHttpRequest, kSourceDocument},
      {L"https://app.localhost/?from=worker", kContextXmlHttpRequest, kSourceServiceWorker},
      {L"https://elsewhere.example/script.js", kContextScript, kSourceDocument},
      {L"https://app.localhost.evil/", kContextXmlHttpRequest, kSourceDocument},
      {L"https://app.localhost:444/", kContextXmlHttpRequest, kSourceDocument},
      {L"https://evil.example/?https://app.localhost/", kContextDocument, kSourceDocument},
      {L"https://\u0430pp.localhost/", kContextDocument, kSourceDocument},
  };
  // Each request is finished, its answer read included, before the next replaces the shared offer.
  for (const Request& made : series) {
    put(view, handler, made);
  }
}

}  // namespace fake_webview2
