// UTF-16 in both directions between the flow's char16_t and Win32's wchar_t,
// which are the same 16-bit units on Windows.
#pragma once

#include <string>
#include <string_view>

namespace pelvane::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows keeps text in 16-bit units");

/// The same units as Win32 wants them.
inline std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

/// The same units as the flow keeps them.
inline std::u16string narrow_units(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace pelvane::win32
