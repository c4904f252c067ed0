/*
 * Holds the one current channel behind a mutex and judges from its id whether it is a test
 * channel.
 */
#include "sdk/core/channel.h"

#include <mutex>
#include <optional>

#include "base/numbers.h"
#include "engine/run_state.h"

namespace Pexa::PexaSpace {
namespace {

std::mutex mutex;
std::shared_ptr<IChannel> current;  // guarded by mutex
const Engine::RestoredAtEnd kept{current};

}  // namespace

std::shared_ptr<IChannel> CurrentChannel() {
  const std::scoped_lock lock(mutex);
  // Copies the pointer under the lock, so the caller's channel outlives a replacement by
  // SetCurrentChannel.
  return current;
}

void SetCurrentChannel(std::shared_ptr<IChannel> channel) {
  const std::scoped_lock lock(mutex);
  current = std::move(channel);
}

bool IsTestChannelId(const OptionalText& channelId) {
  if (!channelId) return true;
  const std::optional<int64_t> number = TryParseNumber<int64_t>(*channelId);
  // So "99" is a test id and "100" is not.
  return !number || *number < 100;
}

bool IsTestChannel() {
  const std::shared_ptr<IChannel> channel = CurrentChannel();
  return IsTestChannelId(channel ? channel->GetChannelId() : std::nullopt);
}

}  // namespace Pexa::PexaSpace
