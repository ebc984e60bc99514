#include "certificate_errors.hpp"

#include <string>

#include "app_state.hpp"
#include "com/handler.hpp"
#include "win/error.hpp"

namespace shell::backend {
namespace {

using webview2::com::ComPtr;

// Unhandled, the runtime shows its warning page for a page's load, which may
// offer to go on; the other engine fails such a load outright. Cancelled
// here, the load fails on both, a frame's or a script's as well as the page's.
HRESULT on_certificate_error(webview2::com::CertificateErrorArgs* args) {
  return args->lpVtbl->put_Action(args, webview2::com::kCertificateErrorCancel);
}

}  // namespace

Result<> refuse_certificate_errors(WindowState& window) {
  webview2::com::WebView* view = window.view.get();
  ComPtr<webview2::com::WebView14> newer;
  const HRESULT found =
      view->lpVtbl->QueryInterface(view, webview2::com::kIidWebView14, newer.put_void());
  if (FAILED(found) || !newer) {
    return fail("window \"" + window.label +
                "\": this WebView2 runtime cannot refuse pages whose certificate fails: " +
                webview2::win::hresult_text(FAILED(found) ? found : E_NOINTERFACE) +
                "\nThe Microsoft Edge WebView2 Runtime on this computer is too old. Update it, "
                "and start " +
                window.app->context.config.product_name + " again.");
  }
  auto handler = webview2::com::CertificateError::make(
      [](webview2::com::WebView*, webview2::com::CertificateErrorArgs* args) {
        return on_certificate_error(args);
      });
  webview2::com::EventToken token{};
  if (const HRESULT added = newer->lpVtbl->add_ServerCertificateErrorDetected(
          newer.get(), handler->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label + "\": certificate errors cannot be refused: " +
                webview2::win::hresult_text(added));
  }
  return {};
}

}  // namespace shell::backend
