/*
 * Builds the failures that end the install flow and tells which system errors merit another
 * attempt. Both builders return std::unexpected, which a step can return directly as its Outcome.
 */
#include "pelvane/failure.hpp"

#include <string>

namespace pelvane {

bool is_access_denied(const OsError& error) {
  return error.code == ERROR_CODE_ACCESS_DENIED || error.code == ERROR_CODE_SHARING_VIOLATION ||
         error.code == ERROR_CODE_LOCK_VIOLATION;
}

std::unexpected<Failure> installer_failure(std::u16string_view text, std::optional<OsError> cause) {
  return std::unexpected(Failure{FailureKind::installer, std::u16string(text), std::move(cause)});
}

namespace {

// Digits come out lowest first and go in at the front: 32 gives "2", then "32". The body runs
// before the test, so 0 gives "0".
std::u16string decimal(std::uint32_t value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace

std::unexpected<Failure> system_failure(std::u16string_view operation, const OsError& error,
                                        std::u16string_view path, std::u16string_view second_path) {
  std::u16string text(operation);
  // Some failures come before any path is known (no temporary folder at all).
  if (!path.empty()) {
    text += u" «";
    text += path;
    text += u"»";
  }
  if (!second_path.empty()) {
    text += u" → «";
    text += second_path;
    text += u"»";
  }
  text += u": ";
  text += error.description;
  text += u" (код ";
  text += decimal(error.code);
  text += u")";
  // The error is also kept as the cause, so its code can be read without parsing the text.
  return std::unexpected(Failure{FailureKind::system, std::move(text), error});
}

}  // namespace pelvane
