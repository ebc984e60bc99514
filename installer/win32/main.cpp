// The entry point of pelvane_setup on Windows: no console, no window of its
// own; everything the user sees is a message box.
#include <windows.h>
#include <objbase.h>

#include "package.hpp"
#include "pelvane/failure.hpp"
#include "pelvane/flow.hpp"
#include "win32_system.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // An installer is often run from a downloads folder: libraries that system
  // code loads later must come from the system folder, never from beside us.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // ShellExecuteW may hand the address to a COM-based handler.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  bool succeeded = false;
  {
    auto package = pelvane::win32::Package::open();
    pelvane::win32::Win32System system(package ? package->folder() : pelvane::Path());
    if (package) {
      succeeded = pelvane::main(system).has_value();
    } else {
      const pelvane::PathError& failed = package.error();
      pelvane::show_failure(system, pelvane::system_failure(u"Распаковка", failed.error, failed.path).error());
    }
  }  // the unpacked files go before the program ends

  if (SUCCEEDED(com)) CoUninitialize();
  return succeeded ? 0 : 1;
}
