// The probe's verdict on one input line, as one JSON object.
#pragma once

#include <string>
#include <string_view>

namespace url_probe {

/// One line of output for one line of input: the URL's views and the
/// navigation filter's verdict, a parse failure, or an encoding error.
std::string report(std::string_view line);

}  // namespace url_probe
