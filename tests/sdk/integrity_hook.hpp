// Makes a module see this process at an integrity level of the test's
// choosing. Wine starts every process at High (elevated), and a token's label
// cannot be lowered there, yet the runtime lookup acts differently for an
// ordinary (Medium) process: an elevated one obeys no WEBVIEW2_* variable and
// no per-user policy. So the probes answer the one question "what is this
// process's integrity level?" themselves, by replacing the function a module
// imports for it; every other read stays the real one.
#pragma once

#include <windows.h>

#include <cstring>
#include <string_view>

namespace probe {

/// The level every hooked module is told: SECURITY_MANDATORY_*_RID.
inline DWORD g_integrity = SECURITY_MANDATORY_HIGH_RID;

/// "medium" or "high" from the command line, as a level; 0 when neither.
inline DWORD integrity_named(std::wstring_view name) {
  if (name == L"medium") return SECURITY_MANDATORY_MEDIUM_RID;
  if (name == L"high") return SECURITY_MANDATORY_HIGH_RID;
  return 0;
}

/// GetTokenInformation, answering TokenIntegrityLevel with g_integrity.
inline BOOL WINAPI token_information(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer,
                                     DWORD size, PDWORD needed) {
  if (kind != TokenIntegrityLevel) {
    // Found afresh: this module's own import of it may be the one replaced.
    using Fn = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
    const auto real = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(
        GetProcAddress(LoadLibraryW(L"advapi32.dll"), "GetTokenInformation")));
    return real != nullptr && real(token, kind, buffer, size, needed);
  }
  struct Label {
    TOKEN_MANDATORY_LABEL label;
    SID sid;
  };
  const DWORD bytes = sizeof(Label);
  if (needed != nullptr) *needed = bytes;
  if (buffer == nullptr || size < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* answer = static_cast<Label*>(buffer);
  answer->sid = SID{};
  answer->sid.Revision = SID_REVISION;
  answer->sid.SubAuthorityCount = 1;
  answer->sid.IdentifierAuthority = SECURITY_MANDATORY_LABEL_AUTHORITY;
  answer->sid.SubAuthority[0] = g_integrity;
  answer->label.Label.Sid = &answer->sid;
  answer->label.Label.Attributes = SE_GROUP_INTEGRITY;
  return TRUE;
}

/// GetProcAddress that hands out token_information for GetTokenInformation:
/// the official loader finds the security functions at run time.
inline FARPROC WINAPI proc_address(HMODULE module, LPCSTR name) {
  if (reinterpret_cast<ULONG_PTR>(name) > 0xFFFF && std::strcmp(name, "GetTokenInformation") == 0) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&token_information));
  }
  return GetProcAddress(module, name);
}

/// Points `module`'s import of `function` from `dll` at `replacement`.
/// False when the module does not import it by name.
inline bool replace_import(HMODULE module, const char* dll, const char* function,
                           void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return false;
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) != 0) continue;
      DWORD old = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old)) return false;
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
      return true;
    }
  }
  return false;
}

}  // namespace probe
