// Text between our UTF-8 and the UTF-16 that Windows and the runtime speak.
#pragma once

#include <string>
#include <string_view>

namespace shell::webview2::win {

/// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring to_utf16(std::string_view text);

/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view text);

}  // namespace shell::webview2::win
