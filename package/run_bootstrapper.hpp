#pragma once

#include <string>

namespace dromik::package {

// Runs the WebView2 runtime's bootstrapper at `path` silently (for the
// current user, as the setup runs unelevated) and waits for its end, at most
// `seconds`. Whether the runtime is there afterwards is for the lookup to
// say, whatever the bootstrapper's outcome: false only when it could not be
// started at all. One that runs past the bound is left running, as killing
// an install half-way would leave worse than none.
bool run_bootstrapper(const std::wstring& path, unsigned seconds);

}  // namespace dromik::package
