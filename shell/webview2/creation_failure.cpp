/*
 * Turns a failure code into a sentence of advice for the user and puts it on its own line below
 * the error text, leaving that text untouched when the code has no advice.
 */
#include "creation_failure.hpp"

namespace shell::backend {
namespace {

std::string advice(HRESULT code, std::string_view product, std::string_view data_folder) {
  // Copied into a std::string because the messages are joined with +, which does not take a
  // string_view on every standard library.
  const std::string name{product};
  // Quoted once here for the cases that name the folder: D:\Data becomes "D:\Data". push_back
  // returns nothing, so it must end the chain.
  std::string folder = "\"";
  folder.append(data_folder).push_back('"');
  switch (code) {
    case kDataFolderInUse:
      return "Another copy of " + name +
             " is running with other settings, as another user or as administrator, and holds "
             "the same browsing data. Close every other copy of " +
             name + " and start it again.";
    case E_ACCESSDENIED:
      return "The browsing-data folder " + folder +
             " cannot be created or written. Make sure that you may write there, and start " +
             name + " again.";
    case kFileInPlaceOfFolder:
      return "A file stands where the browsing-data folder " + folder +
             " belongs. Move or delete that file, and start " + name + " again.";
    case kTooManyRuntimeVersions:
      return "Too many older versions of the Microsoft Edge WebView2 Runtime are kept for "
             "programs that still use them. Close other programs, or restart the computer, and "
             "start " +
             name + " again.";
    case kRuntimeUninstalled:
      return "The Microsoft Edge WebView2 Runtime was uninstalled while " + name +
             " was starting. Install it again, and start " + name + " again.";
    case E_FAIL:
      return "The Microsoft Edge WebView2 Runtime did not start. Start " + name +
             " again; should it fail again, repair the runtime from the system's list of "
             "installed apps.";
    default:
      // An empty string means no advice. ensure_environment can pass such codes, for example
      // E_ABORT after a failed wait or E_NOINTERFACE for a missing export.
      return {};
  }
}

}  // namespace

std::string with_advice(std::string text, HRESULT code, std::string_view product,
                        std::string_view data_folder) {
  const std::string line = advice(code, product, data_folder);
  // Without this check, a code that has no advice would leave a stray line break at the end of the
  // text.
  if (!line.empty()) {
    text += "\n" + line;
  }
  return text;
}

}  // namespace shell::backend
