/*
 * Builds the dashboard address by appending a fixed path to the service origin.
 */
#include "pelvane/values.hpp"

#include <dromik/service_origin.hpp>

#include "pelvane/text.hpp"

namespace pelvane {

const std::u16string BRENVIK_URL = from_ascii(dromik::kServiceOrigin) + u"/dashboard/laser";

}  // namespace pelvane
