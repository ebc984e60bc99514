// Unicode Normalization Form C (UAX #15).
#pragma once

#include <string>
#include <string_view>

namespace url::detail {

/// The NFC form of `text`.
std::u32string to_nfc(std::u32string_view text);

}  // namespace url::detail
