#include "command_channel.hpp"

#include <chrono>
#include <memory>
#include <string>

#include "com/handler.hpp"
#include "page_script.hpp"
#include "wait.hpp"
#include "web_message.hpp"
#include "win/error.hpp"
#include "win/utf16.hpp"

namespace shell::backend {
namespace {

// The runtime registers a document script asynchronously, and the script is in
// force only once its completion handler has run: no document may load
// before. It answers in milliseconds; one that never answers fails the
// window's making rather than showing pages without their scripts.
constexpr std::chrono::seconds kScriptReadyLimit{10};

constexpr char kRelaySource[] = {
#include "shell/command_relay.js.inc"
    '\0'};

// The runtime runs document scripts in frames too; a frame of another origin
// must not speak for the page that embeds it, so every script stays out of frames.
std::wstring document_script(const Context& context) {
  std::string source = "if (window === window.top) {\n";
  for (const std::string& script : document_scripts(context)) {
    source += script + "\n";
  }
  source += std::string{kRelaySource} + "\n}\n";
  return webview2::win::to_utf16(source);
}

HRESULT on_web_message(const Authority& authority, const std::string& label,
                       webview2::com::WebView* view, webview2::com::WebMessageReceivedArgs* args) {
  LPWSTR source = nullptr;
  if (FAILED(args->lpVtbl->get_Source(args, &source))) {
    webview2::com::take_string(source);
    return S_OK;
  }
  const std::string address = webview2::win::to_utf8(webview2::com::take_string(source));
  // A message that is not a string is refused as a malformed call.
  LPWSTR text = nullptr;
  const HRESULT got = args->lpVtbl->TryGetWebMessageAsString(args, &text);
  const std::wstring message = webview2::com::take_string(text);
  const std::string raw = SUCCEEDED(got) ? webview2::win::to_utf8(message) : std::string{};

  const std::string reply = answer_web_message(authority, label, address, raw);
  return view->lpVtbl->PostWebMessageAsString(view, webview2::win::to_utf16(reply).c_str());
}

}  // namespace

Result<> attach_command_channel(WindowState& window, const Context& context) {
  webview2::com::WebView* view = window.view.get();
  // The runtime may answer after we have stopped waiting: the handler shares
  // what it fills in instead of pointing into this frame.
  struct Outcome {
    bool done = false;
    HRESULT code = E_PENDING;
  };
  auto outcome = std::make_shared<Outcome>();
  auto added = webview2::com::ScriptAdded::make([outcome](HRESULT code, LPCWSTR) {
    outcome->code = code;
    outcome->done = true;
    return S_OK;
  });
  HRESULT registered = view->lpVtbl->AddScriptToExecuteOnDocumentCreated(
      view, document_script(context).c_str(), added->as_interface());
  if (SUCCEEDED(registered)) {
    if (auto waited = wait_for_within(outcome->done, "the page script", &window.hwnd,
                                      kScriptReadyLimit);
        !waited) {
      return fail("window \"" + window.label + "\": " + waited.error().text);
    }
    if (window.hwnd == nullptr) {
      return fail("window \"" + window.label + "\" was closed before its page script was ready");
    }
    registered = outcome->code;
  }
  if (FAILED(registered)) {
    return fail("window \"" + window.label +
                "\": the page script cannot be added: " + webview2::win::hresult_text(registered));
  }
  webview2::com::EventToken token{};
  auto received = webview2::com::WebMessageReceived::make(
      [&authority = context.authority, label = window.label](webview2::com::WebView* sender,
                                         webview2::com::WebMessageReceivedArgs* args) {
        return on_web_message(authority, label, sender, args);
      });
  if (const HRESULT got =
          view->lpVtbl->add_WebMessageReceived(view, received->as_interface(), &token);
      FAILED(got)) {
    return fail("window \"" + window.label +
                "\": the command channel cannot be opened: " + webview2::win::hresult_text(got));
  }
  return {};
}

}  // namespace shell::backend
