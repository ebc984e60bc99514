// A load by bare name of a library beside the stand-in, after the export has
// returned, as a delayed import of the runtime's would load it. Whether the
// real runtime loads anything so is not documented; what this shows is what
// the client's process-wide search setting does to such a load.
#include <string>

#include "parts.hpp"

namespace fake_webview2 {
namespace {

constexpr wchar_t kCompanion[] = L"fake_webview2_companion.dll";

/// The stand-in's folder, with its trailing backslash.
std::wstring own_folder() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_folder), &self);
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

/// Loads the companion by bare name as a delayed import does
/// (LoadLibraryExA(name, nullptr, 0): the process's default search) and
/// says how it went, naming the way (`how`) it was tried.
void load_by_name(const std::string& how) {
  HMODULE loaded = LoadLibraryExW(kCompanion, nullptr, 0);
  if (loaded == nullptr) {
    say_line("the companion beside the runtime does not load by bare name" + how + " (code " +
             std::to_string(GetLastError()) + ")");
    return;
  }
  say_line("the companion beside the runtime loads by bare name" + how);
  // Not kept: a later load must search again rather than find it loaded.
  FreeLibrary(loaded);
}

void CALLBACK load_companion(HWND, UINT, UINT_PTR, DWORD) {
  // The runtime's folder is in no default search; a library that loads its
  // siblings by name would have added it first. Whether the process's
  // search then looks there is what the client's setting decides.
  load_by_name("");
  const std::wstring folder = own_folder();
  if (DLL_DIRECTORY_COOKIE added = AddDllDirectory(folder.c_str())) {
    load_by_name(", its folder added");
    RemoveDllDirectory(added);
  }
  const std::wstring full = folder + kCompanion;
  HMODULE by_path = LoadLibraryExW(full.c_str(), nullptr, 0);
  say_line(by_path != nullptr ? "the companion loads by its full path"
                              : "the companion does not load by its full path");
}

}  // namespace

void load_companion_later() {
  static bool done = false;
  if (!done) {
    done = true;
    later(0, &load_companion);
  }
}

}  // namespace fake_webview2
