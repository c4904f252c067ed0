#include "net/message_queue.h"

#include <deque>
#include <random>

#include <gtest/gtest.h>

namespace Pexa::Net {
namespace {

struct Expected {
  int32_t cmd;
  std::optional<Bytes> payload;
};

// Batches appended to a queue that is partly handed over, again and again, give every message
// back in order with its own payload, an absent one too.
TEST(MessageQueueTest, GivesBackWhatBatchesBroughtInOrderAsItRunsDown) {
  std::mt19937 random(7);
  MessageQueue queue;
  MessageQueue batch;
  std::deque<Expected> model;
  Bytes payload;
  int32_t cmd = 0;
  for (int round = 0; round < 500; ++round) {
    for (int count = static_cast<int>(random() % 20); count > 0; --count) {
      std::optional<Bytes> bytes;
      if (cmd % 7 != 0) bytes = Bytes(random() % 100, static_cast<uint8_t>(cmd));
      batch.push_back({cmd, -cmd}, bytes);
      model.push_back({cmd++, bytes});
    }
    queue.Append(batch);
    ASSERT_TRUE(batch.empty());
    if (round % 3 == 0) {
      queue.push_back({cmd, -cmd}, std::nullopt);  // straight into the queue, as the ready notice
      model.push_back({cmd++, std::nullopt});
    }
    for (int count = static_cast<int>(random() % 25); count > 0 && !model.empty(); --count) {
      MessageQueue::Head head;
      const bool present = queue.pop_front(head, payload);
      ASSERT_EQ(head.cmd, model.front().cmd);
      ASSERT_EQ(head.number, -model.front().cmd);
      ASSERT_EQ(present, model.front().payload.has_value()) << head.cmd;
      if (present) {
        ASSERT_EQ(payload, *model.front().payload) << head.cmd;
      }
      model.pop_front();
    }
    ASSERT_EQ(queue.empty(), model.empty());
  }
}

}  // namespace
}  // namespace Pexa::Net
