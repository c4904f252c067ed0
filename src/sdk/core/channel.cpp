#include "sdk/core/channel.h"

#include <mutex>

namespace Pexa::PexaSpace {
namespace {

std::mutex mutex;
std::shared_ptr<IChannel> current;  // guarded by mutex

}  // namespace

std::shared_ptr<IChannel> CurrentChannel() {
  const std::scoped_lock lock(mutex);
  return current;
}

void SetCurrentChannel(std::shared_ptr<IChannel> channel) {
  const std::scoped_lock lock(mutex);
  current = std::move(channel);
}

}  // namespace Pexa::PexaSpace
