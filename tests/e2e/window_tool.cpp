// What the client's rows do to its window, the same under Wine and on
// Windows (where no xdotool exists):
//   wait <title> <milliseconds>    waits for a visible top-level window with
//                                  exactly that title and prints its handle
//   child <handle> <milliseconds>  waits until that window holds a child
//                                  window (the web view's)
//   close <handle>                 closes the window as Alt+F4 does
// Each answers 0 when done, 1 when the time ran out or the window is gone,
// 2 on a wrong command line.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Often enough that a window closed "at once" is closed while its web view
// is still being made.
constexpr DWORD kPollMilliseconds = 10;

struct Search {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK match_title(HWND window, LPARAM searched) {
  auto* search = reinterpret_cast<Search*>(searched);
  if (!IsWindowVisible(window)) return TRUE;
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  if (text != search->title) return TRUE;
  search->found = window;
  return FALSE;
}

ULONGLONG deadline_after(const wchar_t* milliseconds) {
  return GetTickCount64() + std::wcstoul(milliseconds, nullptr, 10);
}

HWND handle_of(const wchar_t* text) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(text, nullptr, 10)));
}

int wait_for_title(const wchar_t* title, const wchar_t* milliseconds) {
  const ULONGLONG deadline = deadline_after(milliseconds);
  Search search{title, nullptr};
  for (;;) {
    EnumWindows(match_title, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) break;
    if (GetTickCount64() > deadline) {
      std::fputs("wait: no such window\n", stderr);
      return 1;
    }
    Sleep(kPollMilliseconds);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(search.found)));
  return 0;
}

int wait_for_child(HWND window, const wchar_t* milliseconds) {
  const ULONGLONG deadline = deadline_after(milliseconds);
  while (GetWindow(window, GW_CHILD) == nullptr) {
    if (!IsWindow(window) || GetTickCount64() > deadline) {
      std::fputs("child: none\n", stderr);
      return 1;
    }
    Sleep(kPollMilliseconds);
  }
  return 0;
}

int close(HWND window) {
  // The window's default handling turns Alt+F4 into this system command.
  if (!PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0)) {
    std::fprintf(stderr, "close: cannot post (error %lu)\n", GetLastError());
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"wait" && argc == 4) return wait_for_title(argv[2], argv[3]);
  if (command == L"child" && argc == 4) return wait_for_child(handle_of(argv[2]), argv[3]);
  if (command == L"close" && argc == 3) return close(handle_of(argv[2]));
  std::fputs("usage: wait TITLE MS | child HANDLE MS | close HANDLE\n", stderr);
  return 2;
}
