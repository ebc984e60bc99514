#include "navigation.hpp"

#include <string>
#include <utility>
#include <vector>

#include "com/handler.hpp"
#include "navigation_rule.hpp"
#include "win/error.hpp"
#include "win/utf16.hpp"
#include "window.hpp"

namespace shell::backend {
namespace {

using webview2::com::EventToken;

// Redirects raise NavigationStarting again, so they meet the filter too. A
// frame that moves the top-level document raises it as well. Navigations
// inside frames (FrameNavigationStarting) are left alone: what a page embeds
// is for the page and the headers it is served with to decide.
HRESULT on_navigation_starting(const NavigationFilter& filter,
                               webview2::com::NavigationStartingArgs* args) {
  LPWSTR uri = nullptr;
  if (FAILED(args->lpVtbl->get_Uri(args, &uri))) {
    return args->lpVtbl->put_Cancel(args, TRUE);
  }
  const std::string address = webview2::win::to_utf8(webview2::com::take_string(uri));
  if (!navigation_allowed(filter, address)) {
    return args->lpVtbl->put_Cancel(args, TRUE);
  }
  return S_OK;
}

// A new window never opens, neither here nor in a browser: an admitted
// address is loaded in this window once the event has returned.
HRESULT on_new_window(const NavigationFilter& filter, WindowState& window,
                      webview2::com::NewWindowRequestedArgs* args) {
  const HRESULT handled = args->lpVtbl->put_Handled(args, TRUE);
  LPWSTR uri = nullptr;
  if (FAILED(args->lpVtbl->get_Uri(args, &uri))) {
    return handled;
  }
  std::wstring target = webview2::com::take_string(uri);
  if (navigation_allowed(filter, webview2::win::to_utf8(target)) && window.hwnd != nullptr) {
    window.pending_navigations.push_back(std::move(target));
    PostMessageW(window.hwnd, kNavigateMessage, 0, 0);
  }
  return handled;
}

}  // namespace

void load_pending(WindowState& window) {
  std::vector<std::wstring> targets;
  targets.swap(window.pending_navigations);
  webview2::com::WebView* view = window.view.get();
  // A web view whose browser process exited takes no more navigations; the
  // one made in its place starts afresh.
  if (view == nullptr || window.browser_gone) {
    return;
  }
  for (const auto& target : targets) {
    view->lpVtbl->Navigate(view, target.c_str());
  }
}

Result<> guard_navigation(WindowState& window, const NavigationFilter& filter) {
  webview2::com::WebView* view = window.view.get();
  EventToken token{};
  auto starting = webview2::com::NavigationStarting::make(
      [filter](webview2::com::WebView*, webview2::com::NavigationStartingArgs* args) {
        return on_navigation_starting(filter, args);
      });
  if (const HRESULT added =
          view->lpVtbl->add_NavigationStarting(view, starting->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label +
                "\": the navigation filter cannot be set: " + webview2::win::hresult_text(added));
  }
  // The window outlives the handler: closing it closes the controller, which
  // lets go of every handler before the window's state goes.
  WindowState* owner = &window;
  auto new_window = webview2::com::NewWindowRequested::make(
      [filter, owner](webview2::com::WebView*, webview2::com::NewWindowRequestedArgs* args) {
        return on_new_window(filter, *owner, args);
      });
  if (const HRESULT added =
          view->lpVtbl->add_NewWindowRequested(view, new_window->as_interface(), &token);
      FAILED(added)) {
    return fail("window \"" + window.label +
                "\": new-window requests cannot be guarded: " + webview2::win::hresult_text(added));
  }
  return {};
}

}  // namespace shell::backend
