#include "pelvane/slots.hpp"

#include <algorithm>
#include <utility>

namespace pelvane {

ConnectionSlots::ConnectionSlots(std::size_t capacity, CutOff cut_off)
    : capacity_(capacity), cut_off_(std::move(cut_off)) {}

std::optional<ConnectionSlots::Id> ConnectionSlots::admit(Handle handle) {
  const std::lock_guard lock(mutex_);
  if (entries_.size() >= capacity_) {
    // Whoever waits longest for a request gives way: a client that holds
    // idle connections open loses its own oldest one to each newcomer.
    auto oldest_idle =
        std::find_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry.second.answering; });
    if (oldest_idle == entries_.end()) return std::nullopt;
    cut_off_(oldest_idle->second.handle);
    entries_.erase(oldest_idle);
  }
  const Id id = next_id_++;
  entries_.emplace(id, Entry{handle, false});
  return id;
}

void ConnectionSlots::set_answering(Id id, bool answering) {
  const std::lock_guard lock(mutex_);
  if (auto entry = entries_.find(id); entry != entries_.end()) entry->second.answering = answering;
}

void ConnectionSlots::release(Id id) {
  const std::lock_guard lock(mutex_);
  entries_.erase(id);
}

std::size_t ConnectionSlots::size() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace pelvane
