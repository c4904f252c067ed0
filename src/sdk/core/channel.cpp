#include "sdk/core/channel.h"

namespace Pexa::PexaSpace {
namespace {

std::shared_ptr<IChannel>& Current() {
  static std::shared_ptr<IChannel> channel;
  return channel;
}

}  // namespace

std::shared_ptr<IChannel> CurrentChannel() { return Current(); }

void SetCurrentChannel(std::shared_ptr<IChannel> channel) { Current() = std::move(channel); }

}  // namespace Pexa::PexaSpace
