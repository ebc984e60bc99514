/*
 * Tells the user in a message box that the WebView2 Runtime is absent and how to get it. The title
 * and the text are built separately from the product name, each with its own wording when that
 * name is empty, and the caller is held until the box is dismissed.
 */
#include "missing_runtime_dialog.hpp"

#include <windows.h>

#include "utf16.hpp"

namespace shell::webview2 {
namespace {

constexpr std::wstring_view kFallbackName = L"This application";

constexpr std::wstring_view kNeeds =
    L" needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.\n\n"
    L"Download the Evergreen Runtime from "
    L"https://developer.microsoft.com/microsoft-edge/webview2/, install it, and start ";

std::wstring name_of(std::string_view product_name) {
  return product_name.empty() ? std::wstring{kFallbackName} : to_utf16(product_name);
}

}  // namespace

std::wstring missing_runtime_title(std::string_view product_name) {
  return product_name.empty() ? std::wstring{L"Microsoft Edge WebView2 Runtime"}
                              : to_utf16(product_name);
}

std::wstring missing_runtime_text(std::string_view product_name) {
  const std::wstring name = name_of(product_name);
  std::wstring text = name;
  text += kNeeds;
  // For "Notes" the text ends "start Notes again."; for an empty name it opens with "This
  // application" and ends "start it again."
  text += product_name.empty() ? std::wstring{L"it"} : name;
  text += L" again.";
  return text;
}

void show_missing_runtime_dialog(std::string_view product_name) {
  const std::wstring title = missing_runtime_title(product_name);
  const std::wstring text = missing_runtime_text(product_name);
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace shell::webview2
