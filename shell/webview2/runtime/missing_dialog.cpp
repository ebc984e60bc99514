/*
 * Builds the message shown when the WebView2 runtime is missing, and shows it in a message box.
 * The user's interface language picks one of two sets of sentence fragments, and the product name
 * and download address are joined between them. Only the last function reads the system language
 * and opens a window; the others compute their result from their arguments alone.
 */
#include "runtime/missing_dialog.hpp"

#include <windows.h>

#include "win/utf16.hpp"

namespace shell::webview2::runtime {
namespace {

constexpr std::wstring_view kDownload = L"https://developer.microsoft.com/microsoft-edge/webview2/";

// The text around the product's name (or, without one, a generic subject).
struct Wording {
  std::wstring_view before;   // before the name
  std::wstring_view middle;   // after the name, up to the download address
  std::wstring_view after;    // after the address, up to the name again
  std::wstring_view end;      // after the name
  std::wstring_view unnamed;  // the subject without a name
  // Stands where the name would come a second time, between `after` and `end`.
  std::wstring_view unnamed_again;
};

constexpr Wording kEnglish{
    .before = L"",
    .middle = L" needs the Microsoft Edge WebView2 Runtime, which is not installed on this "
              L"computer.\n\nDownload the Evergreen Runtime from ",
    .after = L", install it, and start ",
    .end = L" again.",
    .unnamed = L"This application",
    .unnamed_again = L"it",
};

// The two unnamed subjects differ in grammatical case to fit the words before them, while a
// product name goes into both places unchanged.
constexpr Wording kRussian{
    .before = L"Для работы ",
    .middle = L" нужна среда выполнения Microsoft Edge WebView2, а на этом компьютере её нет."
              L"\n\nСкачайте среду выполнения Evergreen с ",
    .after = L", установите её и снова запустите ",
    .end = L".",
    .unnamed = L"этого приложения",
    .unnamed_again = L"приложение",
};

}  // namespace

DialogLanguage dialog_language(unsigned short ui_language) {
  // The sublanguage bits are dropped first, so 0x0419 and 0x0819 both reduce to 0x19, Russian.
  return PRIMARYLANGID(ui_language) == LANG_RUSSIAN ? DialogLanguage::russian
                                                    : DialogLanguage::english;
}

std::wstring missing_runtime_title(std::string_view product_name) {
  return product_name.empty() ? std::wstring{L"Microsoft Edge WebView2 Runtime"}
                              : win::to_utf16(product_name);
}

std::wstring missing_runtime_text(std::string_view product_name, DialogLanguage language) {
  const Wording& words = language == DialogLanguage::russian ? kRussian : kEnglish;
  const std::wstring name = win::to_utf16(product_name);
  std::wstring text{words.before};
  text += product_name.empty() ? words.unnamed : name;
  text += words.middle;
  text += kDownload;
  text += words.after;
  text += product_name.empty() ? words.unnamed_again : name;
  text += words.end;
  return text;
}

void show_missing_runtime_dialog(std::string_view product_name) {
  const std::wstring title = missing_runtime_title(product_name);
  const std::wstring text =
      missing_runtime_text(product_name, dialog_language(GetUserDefaultUILanguage()));
  // There is no owner window, so this needs no window of the application to exist.
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace shell::webview2::runtime
