// What the bridge remembers while it runs, shared by its connections.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace pelvane {

/// The bridge's state: the last dromik-bridge URL it received. Thread-safe.
class BridgeState {
 public:
  /// The last URL received, if any.
  std::optional<std::string> last_url() const;
  /// Keeps `url` as the last URL received; callers pass only checked URLs.
  void set_last_url(std::string url);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> last_url_;
};

}  // namespace pelvane
