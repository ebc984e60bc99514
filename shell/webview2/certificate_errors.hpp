// A load whose server certificate cannot be verified fails, with no way past
// it: the runtime's own warning page would leave that choice to the user.
#pragma once

#include "window.hpp"

namespace shell::backend {

/// Makes every load of the window's web view whose certificate fails end as
/// a failed load. Fails when the runtime cannot do that (one older than
/// ICoreWebView2_14): a window that could show its warning page is not made.
Result<> refuse_certificate_errors(WindowState& window);

}  // namespace shell::backend
