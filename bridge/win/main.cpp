// Pelvane.exe, the stand-in bridge: serves http://127.0.0.1:24892 until it is
// killed. Started with a dromik-bridge URL, it hands the URL to the copy that
// already serves, or serves and keeps it itself. It never shows a window.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <optional>
#include <string>

#include "handoff_client.hpp"
#include "pelvane/bridge_url.hpp"
#include "pelvane/limits.hpp"
#include "pelvane/state.hpp"
#include "server.hpp"
#include "socket.hpp"

namespace {

constexpr int kExitDone = 0;     // served until stopped, handed off, or another copy serves
constexpr int kExitFailure = 1;  // the endpoint could not be opened for another reason

// How often, and how far apart, a copy whose URL found the port taken tries
// the hand-off again: the copy holding the port may have bound it a moment
// before it began to listen.
constexpr int kHandoffRetries = 5;
constexpr DWORD kHandoffRetryPauseMs = 200;

// The dromik-bridge URL this copy was started with, when it is its only
// argument and a valid one. Anything else is ignored: the bridge then starts
// as it would with no argument.
std::optional<std::string> url_argument() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return std::nullopt;
  std::optional<std::string> url;
  if (argc == 2 && std::wcslen(argv[1]) <= pelvane::kMaxBridgeUrlBytes) {
    int wide_size = static_cast<int>(std::wcslen(argv[1]));
    int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argv[1], wide_size, nullptr, 0, nullptr, nullptr);
    if (size > 0) {
      std::string text(static_cast<std::size_t>(size), '\0');
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argv[1], wide_size, text.data(), size, nullptr, nullptr);
      if (pelvane::is_bridge_url(text)) url = std::move(text);
    }
  }
  LocalFree(argv);
  return url;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::optional<std::string> url = url_argument();
  pelvane::win::WinsockSession winsock;
  if (!winsock.ok()) return kExitFailure;

  if (url && pelvane::win::hand_off(*url)) return kExitDone;

  auto listener = pelvane::win::listen_on_endpoint();
  if (!listener) {
    if (listener.error() != pelvane::win::ListenError::port_taken) return kExitFailure;
    for (int i = 0; url && i < kHandoffRetries; ++i) {
      Sleep(kHandoffRetryPauseMs);
      if (pelvane::win::hand_off(*url)) break;
    }
    // Another copy serves the endpoint: this one leaves quietly.
    return kExitDone;
  }

  pelvane::BridgeState state;
  if (url) state.set_last_url(std::move(*url));
  pelvane::win::serve(*listener, state);
}
