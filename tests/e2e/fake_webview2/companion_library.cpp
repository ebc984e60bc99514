// The stand-in runtime's companion library: found beside it or not, it does
// nothing; only whether a load by name finds it matters.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
