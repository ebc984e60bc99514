#include "page_close.hpp"

#include "com/handler.hpp"
#include "win/error.hpp"

namespace shell::backend {

Result<> keep_window_on_page_close(WindowState& window) {
  webview2::com::WebView* view = window.view.get();
  // Unanswered, the runtime decides alone what becomes of the page; its
  // documentation does not say what (early runtimes ended the page's
  // process and left the window blank).
  auto ignored = webview2::com::WindowCloseRequested::make(
      [](webview2::com::WebView*, IUnknown*) { return S_OK; });
  webview2::com::EventToken token{};
  if (const HRESULT added =
          view->lpVtbl->add_WindowCloseRequested(view, ignored->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label +
                "\": the page's requests to close cannot be taken: " +
                webview2::win::hresult_text(added));
  }
  return {};
}

}  // namespace shell::backend
