// What a failed creation of the runtime's environment or web view means to
// the user, for the documented codes: the start-up report carries it on the
// lines after its message line.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace shell::backend {

/// The codes the runtime documents for its creations, beyond a missing runtime.
/// The browsing-data folder is in use by a copy with other options, or by a
/// copy of another user or of another elevation.
inline constexpr HRESULT kDataFolderInUse = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
/// A file stands where the browsing-data folder goes.
inline constexpr HRESULT kFileInPlaceOfFolder = HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
/// Too many older runtime versions are kept for the programs still using them.
inline constexpr HRESULT kTooManyRuntimeVersions = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
/// The runtime was uninstalled while it was being started.
inline constexpr HRESULT kRuntimeUninstalled = HRESULT_FROM_WIN32(ERROR_PRODUCT_UNINSTALLED);

/// `text`, followed by a line that says what `code` means and what the user
/// can do, when it is one of the documented codes; `product` names the
/// application and `data_folder` its browsing-data folder.
std::string with_advice(std::string text, HRESULT code, std::string_view product,
                        std::string_view data_folder);

}  // namespace shell::backend
