#include "net/message_queue.h"

#include <algorithm>
#include <utility>

namespace Pexa::Net {
namespace {

// The room a queue keeps once it has run empty; beyond it, after a burst of large messages, the
// arrays are released.
constexpr size_t kKeptPayloadBytes = 256 * 1024;

}  // namespace

void MessageQueue::push_back(Head head, const std::optional<Bytes>& payload) {
  messages_.push_back({head, payloads_.size(), payload ? payload->size() : 0, payload.has_value()});
  if (payload) payloads_.insert(payloads_.end(), payload->begin(), payload->end());
}

void MessageQueue::Append(MessageQueue& batch) {
  if (empty()) {
    clear();
    std::swap(*this, batch);
    return;
  }
  // The messages handed over go once they are more than those waiting.
  if (next_ > messages_.size() / 2) {
    const size_t first = messages_[next_].offset;
    messages_.erase(messages_.begin(), messages_.begin() + static_cast<ptrdiff_t>(next_));
    for (Message& message : messages_) message.offset -= first;
    payloads_.erase(payloads_.begin(), payloads_.begin() + static_cast<ptrdiff_t>(first));
    next_ = 0;
  }
  const size_t shift = payloads_.size();
  for (size_t index = batch.next_; index < batch.messages_.size(); ++index) {
    Message message = batch.messages_[index];
    message.offset += shift;
    messages_.push_back(message);
  }
  payloads_.insert(payloads_.end(), batch.payloads_.begin(), batch.payloads_.end());
  batch.clear();
}

bool MessageQueue::pop_front(Head& head, Bytes& payload) {
  const Message& message = messages_[next_++];
  head = message.head;
  const auto first = payloads_.begin() + static_cast<ptrdiff_t>(message.offset);
  payload.assign(first, first + static_cast<ptrdiff_t>(message.size));
  const bool present = message.present;
  if (empty()) clear();
  return present;
}

void MessageQueue::clear() {
  messages_.clear();
  payloads_.clear();
  next_ = 0;
  if (payloads_.capacity() > kKeptPayloadBytes) Bytes().swap(payloads_);
}

}  // namespace Pexa::Net
