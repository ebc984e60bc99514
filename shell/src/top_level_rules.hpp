// The rule list that holds a web view's top level to the places its filter
// admitted, on an engine that cannot say before a request whether a
// navigation moves the web view itself or a frame inside its page.
//
// The list blocks every top-level document, then lets through those of each
// allowance (a scheme and a host) the filter has admitted; frames are left
// alone. It is made once a web view and only ever grows by an admitted
// allowance, so no address the filter refused is written into it, and an
// address is stopped at the top level unless it is provably one of the
// allowances.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.hpp"

namespace shell {

/// A scheme and a host whose documents the top level may load, on any port.
struct TopLevelAllowance {
  std::string scheme;
  std::string host;
  friend bool operator==(const TopLevelAllowance&, const TopLevelAllowance&) = default;
};

using TopLevelAllowances = std::vector<TopLevelAllowance>;

/// The allowance that lets the top level load `admitted`.
TopLevelAllowance top_level_allowance(const url::Url& admitted);

/// Whether one of `allowances` lets the top level load `address`.
bool allows(const TopLevelAllowances& allowances, const url::Url& address);

/// `text` as a literal of WebKit's rule patterns, written as the content of a
/// JSON string: the pattern language's special characters stand for
/// themselves, and a backslash or quote is escaped once more for JSON. Nothing
/// for text that no pattern can hold (control characters, non-ASCII).
std::optional<std::string> rule_literal(std::string_view text);

/// The rule list (WebKit's JSON form) that blocks every top-level document
/// except those of `allowances`; nothing if an allowance cannot be written.
std::optional<std::string> top_level_rules(const TopLevelAllowances& allowances);

}  // namespace shell
