// The shell's own dialog for a machine without the WebView2 runtime, in the
// user's interface language: Russian or English.
#pragma once

#include <string>
#include <string_view>

namespace shell::webview2::runtime {

enum class DialogLanguage { english, russian };

/// The dialog's language for a user interface language (a Windows LANGID):
/// Russian for Russian, English for every other.
DialogLanguage dialog_language(unsigned short ui_language);

/// The dialog's title: the application's name, or a generic one without it.
std::wstring missing_runtime_title(std::string_view product_name);

/// The dialog's text: what is missing and how to get it.
std::wstring missing_runtime_text(std::string_view product_name, DialogLanguage language);

/// Shows the dialog in the user's interface language and returns once the
/// user has dismissed it.
void show_missing_runtime_dialog(std::string_view product_name);

}  // namespace shell::webview2::runtime
