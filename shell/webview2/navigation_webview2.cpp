#include "navigation_webview2.hpp"

#include <memory>
#include <string>

#include "com_handler.hpp"
#include "../src/navigation_rule.hpp"
#include "utf16.hpp"
#include "win_error.hpp"

namespace shell::backend {
namespace {

using webview2::EventToken;

// Redirects raise NavigationStarting again, so they meet the filter too. A
// frame that moves the top-level document raises it as well. Navigations
// inside frames (FrameNavigationStarting) are left alone: what a page embeds
// is for the page and the headers it is served with to decide.
HRESULT on_navigation_starting(NavigationFilter filter, webview2::NavigationStartingArgs* args) {
  LPWSTR uri = nullptr;
  if (FAILED(args->lpVtbl->get_Uri(args, &uri))) {
    return args->lpVtbl->put_Cancel(args, TRUE);
  }
  const std::string address = webview2::to_utf8(webview2::take_string(uri));
  if (!admits(filter, address)) {
    return args->lpVtbl->put_Cancel(args, TRUE);
  }
  return S_OK;
}

// A new window never opens, neither here nor in a browser: an admitted
// address is loaded in this window once the event has returned.
HRESULT on_new_window(NavigationFilter filter, HWND window,
                      webview2::NewWindowRequestedArgs* args) {
  const HRESULT handled = args->lpVtbl->put_Handled(args, TRUE);
  LPWSTR uri = nullptr;
  if (FAILED(args->lpVtbl->get_Uri(args, &uri))) {
    return handled;
  }
  auto target = std::make_unique<std::wstring>(webview2::take_string(uri));
  if (admits(filter, webview2::to_utf8(*target))) {
    if (PostMessageW(window, kNavigateMessage, 0, reinterpret_cast<LPARAM>(target.get()))) {
      // The message owns the address now; its handler deletes it.
      static_cast<void>(target.release());
    }
  }
  return handled;
}

}  // namespace

Result<> guard_navigation(WindowState& window, NavigationFilter filter) {
  webview2::WebView* view = window.view.get();
  EventToken token{};
  auto starting = webview2::NavigationStarting::make(
      [filter](webview2::WebView*, webview2::NavigationStartingArgs* args) {
        return on_navigation_starting(filter, args);
      });
  if (const HRESULT added =
          view->lpVtbl->add_NavigationStarting(view, starting->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label +
                "\": the navigation filter cannot be set: " + webview2::hresult_text(added));
  }
  HWND hwnd = window.hwnd;
  auto new_window = webview2::NewWindowRequested::make(
      [filter, hwnd](webview2::WebView*, webview2::NewWindowRequestedArgs* args) {
        return on_new_window(filter, hwnd, args);
      });
  if (const HRESULT added =
          view->lpVtbl->add_NewWindowRequested(view, new_window->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label +
                "\": new-window requests cannot be guarded: " + webview2::hresult_text(added));
  }
  return {};
}

}  // namespace shell::backend
