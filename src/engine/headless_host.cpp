/*
 * A host for running without a screen, speakers or a browser. Network, memory and device facts
 * come from the real system, while sound is only timed, video reports an error and addresses are
 * logged. Time is advanced_ alone on a stepped clock, or advanced_ on top of the running system
 * clocks, and sound follows the same time through RealTime.
 */
#include "engine/headless_host.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "base/digest.h"
#include "base/error.h"
#include "base/raii.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/media.h"

namespace Pexa::Engine {
namespace {

using FractionalSeconds = std::chrono::duration<double>;

class SilentAudio final : public AudioOutput {
 public:
  // Nothing is heard, but the clip counts as playing for its length, so code that waits for its
  // end still works. On a stepped clock it ends only once time is advanced that far. A second Play
  // replaces the first one's end.
  void Play(std::shared_ptr<const AudioClip> clip) override { end_ = RealTime() + clip->Length(); }
  void Stop() override { end_ = 0; }
  bool IsPlaying() const override { return RealTime() < end_; }

 private:
  double end_ = 0;
};

class NoVideo final : public VideoOutput {
 public:
  // The failure is only noted here and reached by polling TakeEvent.
  void Prepare(const VideoPlayer&) override { failed_ = true; }
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  bool IsPlaying() const override { return false; }
  double Length() const override { return 0; }

  std::optional<VideoEvent> TakeEvent() override {
    // The exchange clears the flag, so a failed Prepare is reported once and later polls return
    // nothing.
    if (!std::exchange(failed_, false)) return std::nullopt;
    return VideoEvent{VideoEvent::Kind::Error, "this host decodes no video"};
  }

 private:
  bool failed_ = false;
};

HostInfo WithDeviceFacts(HostInfo info) {
  utsname system{};
  ::uname(&system);
  // Facts that the caller supplied win; only empty ones are filled.
  const auto fill = [](std::string& fact, std::string value) {
    if (fact.empty()) fact = std::move(value);
  };
  // Derived from the machine's name and the package, so the id stays the same from run to run
  // while neither changes.
  fill(info.device_id, Md5Hex(system.nodename + info.package_name));
  fill(info.device_model, system.machine);
  fill(info.operating_system, fmt::format("{} {}", system.sysname, system.release));
  fill(info.language, "zh-CN");
  return info;
}

std::string AddressText(int family, const void* address) {
  // Long enough for both families, and zeroed so that the text is empty if nothing is written.
  std::array<char, INET6_ADDRSTRLEN> text{};
  ::inet_ntop(family, address, text.data(), text.size());
  return text.data();
}

void AddAddress(NetworkInterface& network, const ifaddrs& entry) {
  const int family = entry.ifa_addr->sa_family;
  if (family == AF_INET) {
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr);
    network.ipv4_addresses.push_back(AddressText(family, &address->sin_addr));
  } else if (family == AF_INET6) {
    const auto* address = reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr);
    network.ipv6_addresses.push_back(AddressText(family, &address->sin6_addr));
  } else if (family == AF_PACKET && (entry.ifa_flags & IFF_LOOPBACK) == 0) {
    // sll_halen tells how much of the fixed array is used, 6 bytes for Ethernet; the minimum keeps
    // the view inside the array.
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
    const ByteView address(link->sll_addr);
    network.hardware_address =
        ToBytes(address.first(std::min<size_t>(link->sll_halen, address.size())));
  }
}

}  // namespace

HeadlessHost::HeadlessHost(HostInfo info, Clock clock)
    : info_(WithDeviceFacts(std::move(info))), clock_(clock) {}

double HeadlessHost::MonotonicSeconds() const {
  if (clock_ == Clock::Stepped) return advanced_;
  // The steady clock's epoch is arbitrary, so only differences between two readings mean anything.
  return advanced_ + FractionalSeconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point HeadlessHost::WallClock() const {
  using std::chrono::system_clock;
  // A stepped clock starts at created_: advanced by 1.5, it shows 1.5 seconds later, however long
  // the run really took. Rounding is needed because the system clock counts whole ticks.
  return (clock_ == Clock::Stepped ? created_ : system_clock::now()) +
         std::chrono::round<system_clock::duration>(FractionalSeconds(advanced_.load()));
}

void HeadlessHost::WriteConsole(ConsoleLevel level, std::string_view line) {
  Console::WriteToStandardError(level, line);
}

std::vector<NetworkInterface> HeadlessHost::NetworkInterfaces() const {
  ifaddrs* first = nullptr;
  if (::getifaddrs(&first) != 0) {
    throw IoError("cannot list the network interfaces: {}", std::generic_category().message(errno));
  }
  // Frees the list on every way out, also when an insertion throws.
  const CHandle<ifaddrs, freeifaddrs> owner(first);
  std::vector<NetworkInterface> networks;
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    // Some interfaces have no address, and AddAddress would dereference the null.
    if (!entry->ifa_addr) continue;
    // The system lists one entry per address, so an interface with IPv4, IPv6 and link entries
    // appears three times and is merged by name.
    auto network = std::ranges::find(networks, entry->ifa_name, &NetworkInterface::name);
    if (network == networks.end()) network = networks.insert(network, {.name = entry->ifa_name});
    AddAddress(*network, *entry);
  }
  return networks;
}

bool HeadlessHost::SupportsIpv6() const {
  // Creating a socket sends nothing; it shows that the kernel offers IPv6, not that a network
  // carries it.
  const int probe = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) ::close(probe);
  return probe >= 0;
}

int64_t HeadlessHost::AllocatedBytes() const {
  const struct mallinfo2 heap = ::mallinfo2();
  // Large blocks that malloc maps on their own are counted apart from the heap, hence the sum.
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

void HeadlessHost::OpenUrl(std::string_view url) {
  // The query may hold a login token.
  Console::Log(fmt::format("No browser to open {}", url.substr(0, url.find('?'))));
}

ScreenRect HeadlessHost::SafeArea() const {
  const ScreenSize screen = Screen();
  return {.width = static_cast<float>(screen.width), .height = static_cast<float>(screen.height)};
}

void HeadlessHost::Quit(int exit_status) {
  // Only records the status, and a later call cannot replace a failure: Quit(3) followed by
  // Quit(0) leaves 3.
  if (!exit_status_) exit_status_ = exit_status;
}

std::unique_ptr<AudioOutput> HeadlessHost::CreateAudioOutput() {
  return std::make_unique<SilentAudio>();
}

std::unique_ptr<VideoOutput> HeadlessHost::CreateVideoOutput() {
  return std::make_unique<NoVideo>();
}

void HeadlessHost::Screenshot(const fs::path& png_file) {
  throw NotImplementedError("a headless host draws nothing for {}", png_file.string());
}

}  // namespace Pexa::Engine
