// The one translation unit that sees the build's version setting, so that a
// test build can link the rest of the configuration with another text.
#include "identity.hpp"

#ifndef DROMIK_VERSION_TEXT
#error "the build defines DROMIK_VERSION_TEXT for this file"
#endif

namespace dromik {

std::string_view version_text() { return DROMIK_VERSION_TEXT; }

}  // namespace dromik
