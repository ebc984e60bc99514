// The bridge's connection slots: a fixed number of connections served at
// once, where a newcomer that finds them full takes the place of the oldest
// connection that is only waiting, so that no client can lock the others out
// by holding idle connections open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace pelvane {

/// The slots, shared by the accepting thread and the connections. Thread-safe.
class ConnectionSlots {
 public:
  /// What the slots know a connection by: its socket handle.
  using Handle = std::uintptr_t;
  /// A connection's place, given when it is admitted.
  using Id = std::uint64_t;
  /// Cuts a connection that gave way; called with the slots locked, so the
  /// handle is still open (a connection releases its slot before closing).
  using CutOff = std::function<void(Handle)>;

  ConnectionSlots(std::size_t capacity, CutOff cut_off);

  /// Gives the connection a slot, cutting off the oldest idle connection when
  /// all are taken; nothing when every slot is answering a request.
  std::optional<Id> admit(Handle handle);
  /// Marks a connection as answering (it cannot give way) or idle again.
  void set_answering(Id id, bool answering);
  /// Frees the connection's slot, unless it has already given way.
  void release(Id id);
  /// The connections holding a slot.
  std::size_t size() const;

 private:
  struct Entry {
    Handle handle = 0;
    bool answering = false;
  };

  const std::size_t capacity_;
  const CutOff cut_off_;
  mutable std::mutex mutex_;
  Id next_id_ = 0;
  // Ordered by id, which is the order of admission: the first idle entry is
  // the oldest.
  std::map<Id, Entry> entries_;
};

/// A connection's slot for as long as it is served.
class SlotLease {
 public:
  SlotLease(ConnectionSlots& slots, ConnectionSlots::Id id) : slots_(slots), id_(id) {}
  ~SlotLease() { slots_.release(id_); }
  SlotLease(const SlotLease&) = delete;
  SlotLease& operator=(const SlotLease&) = delete;
  SlotLease(SlotLease&&) = delete;
  SlotLease& operator=(SlotLease&&) = delete;

  /// While answering, the connection keeps its slot whoever comes.
  void set_answering(bool answering) { slots_.set_answering(id_, answering); }

 private:
  ConnectionSlots& slots_;
  ConnectionSlots::Id id_;
};

}  // namespace pelvane
