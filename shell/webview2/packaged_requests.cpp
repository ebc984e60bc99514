#include "packaged_requests.hpp"

#include <shlwapi.h>

#include <climits>
#include <string>

#include "com/handler.hpp"
#include "packaged_answer.hpp"
#include "win/error.hpp"
#include "win/utf16.hpp"

namespace shell::backend {
namespace {

using webview2::com::ComPtr;

/// The response's headers as CreateWebResourceResponse takes them: "Name:
/// value" lines delimited by newline, as documented (what the runtime makes
/// of a carriage return before it is not said).
std::string header_lines(const packaged::Response& response) {
  std::string lines = "Content-Type: ";
  lines += response.content_type;
  if (response.policy) {
    lines += "\nContent-Security-Policy: ";
    lines += *response.policy;
  }
  return lines;
}

// Where the runtime can tell request sources apart, the filter takes every
// one, so that requests from workers meet the packaged answer too instead of
// going to the network; older runtimes filter documents' requests only.
HRESULT add_filter(webview2::com::WebView* view, const std::wstring& filter) {
  ComPtr<webview2::com::WebView22> newer;
  if (SUCCEEDED(
          view->lpVtbl->QueryInterface(view, webview2::com::kIidWebView22, newer.put_void())) &&
      newer) {
    const HRESULT added = newer->lpVtbl->AddWebResourceRequestedFilterWithRequestSourceKinds(
        newer.get(), filter.c_str(), webview2::com::kResourceContextAll,
        webview2::com::kRequestSourceKindsAll);
    if (SUCCEEDED(added)) {
      return added;
    }
  }
  return view->lpVtbl->AddWebResourceRequestedFilter(view, filter.c_str(),
                                                     webview2::com::kResourceContextAll);
}

HRESULT answer(const AppState& state, const WindowState& window,
               webview2::com::WebResourceRequestedArgs* args) {
  ComPtr<webview2::com::WebResourceRequest> request;
  if (const HRESULT got = args->lpVtbl->get_Request(args, request.put()); FAILED(got)) {
    return got;
  }
  LPWSTR uri = nullptr;
  if (const HRESULT got = request->lpVtbl->get_Uri(request.get(), &uri); FAILED(got)) {
    return got;
  }
  const auto reply = packaged::answer(state.context, kAppOrigin,
                                      webview2::win::to_utf8(webview2::com::take_string(uri)));
  if (!reply) {
    return S_OK;
  }
  if (reply->body.size() > UINT_MAX) {
    return E_OUTOFMEMORY;
  }
  // The stream keeps its own copy of the bytes.
  ComPtr<IStream> body;
  if (!reply->body.empty()) {
    body = ComPtr<IStream>(
        SHCreateMemStream(reply->body.data(), static_cast<UINT>(reply->body.size())));
    if (!body) {
      return E_OUTOFMEMORY;
    }
  }
  const std::wstring reason = webview2::win::to_utf16(reply->reason);
  const std::wstring headers = webview2::win::to_utf16(header_lines(*reply));
  ComPtr<webview2::com::WebResourceResponse> response;
  // The environment this web view was made in: the application's may be
  // gone for a moment while another window makes its web view again.
  webview2::com::Environment* environment = window.environment.get();
  if (environment == nullptr) {
    return E_UNEXPECTED;
  }
  if (const HRESULT made = environment->lpVtbl->CreateWebResourceResponse(
          environment, body.get(), reply->status, reason.c_str(), headers.c_str(), response.put());
      FAILED(made)) {
    return made;
  }
  return args->lpVtbl->put_Response(args, response.get());
}

}  // namespace

Result<> serve_packaged(AppState& state, WindowState& window) {
  webview2::com::WebView* view = window.view.get();
  const AppState* app = &state;
  // The window outlives the handler: closing it closes the controller, which
  // lets go of every handler before the window's state goes.
  const WindowState* owner = &window;
  auto handler = webview2::com::WebResourceRequested::make(
      [app, owner](webview2::com::WebView*, webview2::com::WebResourceRequestedArgs* args) {
        return answer(*app, *owner, args);
      });
  webview2::com::EventToken token{};
  HRESULT added = view->lpVtbl->add_WebResourceRequested(view, handler->as_interface(), &token);
  if (SUCCEEDED(added)) {
    // Every path at the application's own origin.
    const std::wstring filter = webview2::win::to_utf16(kAppOrigin) + L"/*";
    added = add_filter(view, filter);
  }
  if (FAILED(added)) {
    return fail("window \"" + window.label +
                "\": the packaged content cannot be served: " + webview2::win::hresult_text(added));
  }
  return {};
}

}  // namespace shell::backend
