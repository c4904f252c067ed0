// The receive queue of a codec link: messages oldest first, their payloads one after another in
// one array. A link's reading thread fills a queue of its own with the messages of a read and
// appends it to the link's queue whole, which takes it over without a move when it is empty; the
// pump copies each payload into one array of its own as it hands the message over. So a busy
// link allocates nothing for a message that is not compressed, on either thread. Not locked: the
// link locks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"

namespace Pexa::Net {

class MessageQueue {
 public:
  struct Head {
    int32_t cmd = 0;
    int32_t number = 0;
  };

  bool empty() const { return next_ == messages_.size(); }
  // Copies the payload in; none stands for an absent one.
  void push_back(Head head, const std::optional<Bytes>& payload);
  // Appends every message of `batch`, which is left empty, with room for the next batch.
  void Append(MessageQueue& batch);
  // Takes the oldest message: its head, and its payload into `payload`, whose room is reused.
  // False for an absent payload. The queue must not be empty.
  bool pop_front(Head& head, Bytes& payload);
  // Drops every message; a large array is released.
  void clear();

 private:
  struct Message {
    Head head;
    size_t offset = 0;  // of the payload in payloads_
    size_t size = 0;
    bool present = false;
  };

  std::vector<Message> messages_;
  Bytes payloads_;
  size_t next_ = 0;  // the messages before it are handed over
};

}  // namespace Pexa::Net
