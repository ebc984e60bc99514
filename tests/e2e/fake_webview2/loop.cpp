// How the stand-in comes back to the client's thread, and its watch on what
// the client does there while one of its handlers runs.
//
// "All callbacks occur on that thread", through its message loop; how the
// runtime gets there is not documented. The stand-in guesses a window of its
// own that only receives messages: its timers come back through the loop as
// messages to that window, so a loop that only takes some windows' messages
// would miss them, as it would miss a real runtime's.
//
// A nested message loop inside a handler is unsupported re-entrancy (the
// threading-model article): the stand-in counts the handlers running and
// logs "message loop run inside a handler" when a message is taken off the
// queue (GetMessage, or PeekMessage with PM_REMOVE) meanwhile.
#include <objbase.h>

#include <map>

#include "parts.hpp"

namespace fake_webview2 {
namespace {

constexpr wchar_t kWindowClass[] = L"fake_webview2_messages";
// Above the range the system gives thread timers (0x100 to 0x7FFF), so that a
// callback's KillTimer(nullptr, id) never hits one of the client's.
constexpr UINT_PTR kFirstTimer = 0x10000;

HWND messages = nullptr;
int depth = 0;
bool nested_said = false;
bool watched_said = false;

std::map<UINT_PTR, TIMERPROC>& pending() {
  static auto* timers = new std::map<UINT_PTR, TIMERPROC>;
  return *timers;
}

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    KillTimer(hwnd, wparam);
    const auto found = pending().find(wparam);
    if (found != pending().end()) {
      const TIMERPROC then = found->second;
      pending().erase(found);
      // Everything the stand-in does from here may invoke the client's handlers.
      InsideHandler inside;
      then(hwnd, WM_TIMER, wparam, GetTickCount());
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK watch(int code, WPARAM removal, LPARAM message) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    if (!watched_said) {
      // Shows that the watch sees the client's loop at all.
      watched_said = true;
      say_line("the client's message loop is watched");
    }
    if (depth > 0 && !nested_said) {
      nested_said = true;
      say_line("message loop run inside a handler");
    }
  }
  return CallNextHookEx(nullptr, code, removal, message);
}

HINSTANCE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&procedure), &module);
  return module;
}

}  // namespace

InsideHandler::InsideHandler() { ++depth; }
InsideHandler::~InsideHandler() { --depth; }

void watch_thread() {
  if (messages != nullptr) {
    return;
  }
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.lpfnWndProc = &procedure;
  description.hInstance = this_module();
  description.lpszClassName = kWindowClass;
  RegisterClassExW(&description);
  messages = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             description.hInstance, nullptr);
  SetWindowsHookExW(WH_GETMESSAGE, &watch, nullptr, GetCurrentThreadId());
}

UINT_PTR later(UINT ms, TIMERPROC then) {
  static UINT_PTR next = kFirstTimer;
  const UINT_PTR id = next++;
  pending()[id] = then;
  SetTimer(messages, id, ms, nullptr);
  return id;
}

HRESULT check_apartment() {
  APTTYPE type = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  const HRESULT got = CoGetApartmentType(&type, &qualifier);
  // "CO_E_NOTINITIALIZED if COM is not initialized; RPC_E_CHANGED_MODE if
  // the thread is in a multi-threaded apartment" (the export's documented codes).
  if (got == CO_E_NOTINITIALIZED) {
    say_line("apartment: none");
    return CO_E_NOTINITIALIZED;
  }
  if (SUCCEEDED(got) && (type == APTTYPE_STA || type == APTTYPE_MAINSTA)) {
    say_line("apartment: single-threaded");
    return S_OK;
  }
  say_line("apartment: " + std::string{SUCCEEDED(got) && type == APTTYPE_MTA ? "multi-threaded"
                                                                              : "other"} +
           " (type " + std::to_string(static_cast<int>(type)) + ")");
  return RPC_E_CHANGED_MODE;
}

}  // namespace fake_webview2
