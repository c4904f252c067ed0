// Receiving 64-byte frames over loopback TCP and handing each to the link's handler, with no cap
// on the messages per pump, against an Asio loop that reads each length field and each body with
// a read of its own.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>
#include <unistd.h>

#include "base/files.h"
#include "core/bytes_utils.h"
#include "engine/headless_host.h"
#include "engine/runtime.h"
#include "net/erl_connect.h"
#include "net/tcp_socket.h"
#include "support/rows.h"

namespace Pexa {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr int32_t kFrameBytes = 64;
// Frames per iteration: enough that the wait for the last pump of a batch is a small part of it.
constexpr int kBatch = 100'000;

// A server on a port the system picks that takes one connection, sends it the certify frame, and
// then a batch of kBatch frames each time it is asked for one.
class FrameServer {
 public:
  FrameServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    for (int i = 0; i < kBatch; ++i) {
      Bytes frame(kFrameBytes);
      QuolvanCore::BytesUtils::WriteInt(kFrameBytes - 4, frame, 0);
      QuolvanCore::BytesUtils::WriteShort(7, frame, 4);
      QuolvanCore::BytesUtils::WriteShort(i % 30000, frame, 6);
      batch_.insert(batch_.end(), frame.begin(), frame.end());
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~FrameServer() {
    {
      const std::scoped_lock lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  int32_t Port() const { return acceptor_.local_endpoint().port(); }
  void SendBatch() {
    {
      const std::scoped_lock lock(mutex_);
      ++asked_;
    }
    wake_.notify_one();
  }

 private:
  void Serve() {
    tcp::socket socket = acceptor_.accept();
    socket.set_option(tcp::no_delay(true));
    Bytes certify(12);
    QuolvanCore::BytesUtils::WriteInt(8, certify, 0);
    QuolvanCore::BytesUtils::WriteInt(5, certify, 4);
    QuolvanCore::BytesUtils::WriteInt(7, certify, 8);
    asio::write(socket, asio::buffer(certify));
    for (int sent = 0;; ++sent) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || asked_ > sent; });
      if (stop_) return;
      lock.unlock();
      asio::write(socket, asio::buffer(batch_));
    }
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  Bytes batch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  int asked_ = 0;  // guarded by mutex_
  bool stop_ = false;
  std::thread thread_;
};

class Counter final : public PortHandler {
 public:
  void PBReceive(Connect&, int32_t, int32_t, const std::optional<Bytes>& messag) override {
    ++count;
    bytes += messag ? messag->size() : 0;
  }
  int count = 0;
  size_t bytes = 0;
};

// A game pumps its links once a frame; a pump every 100 µs hands the messages over as soon,
// without the main thread fighting the reading thread for the queue's lock.
void Pump(ErlConnect& link) {
  link.Receive();
  std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void LinkReceives(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("pexa-bench-link-" + std::to_string(getpid()));
  Engine::HeadlessHost host({.persistent_data_folder = root, .app_version = "1.0"});
  Engine::Runtime runtime(host);
  Connect::CreatorConnect = [](const std::string& address, int32_t port) {
    return std::make_shared<WechatGameCore::ProxyTcpSocket>(address, port);
  };
  FrameServer server;
  auto counter = std::make_shared<Counter>();
  auto link = std::make_shared<ErlConnect>();
  link->SetBcSize(-1);
  link->SetPortHandler(counter);
  link->open("127.0.0.1", server.Port(), 0);
  while (counter->count < 1) Pump(*link);  // the ready notice

  for (auto _ : state) {
    counter->count = 0;
    server.SendBatch();
    while (counter->count < kBatch) Pump(*link);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  link->close();
  Connect::CreatorConnect = nullptr;
  std::error_code error;
  fs::remove_all(root, error);
}
BENCHMARK(LinkReceives)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads one frame after another, each length field and each body with an asynchronous read of
// its own, and hands each body over as a new array.
class AsioReader {
 public:
  AsioReader(asio::io_context& io, int32_t port) : socket_(io) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)});
  }
  void ReadFrames(int count) {
    left_ = count;
    ReadHead();
  }
  size_t bytes = 0;

 private:
  void ReadHead() {
    asio::async_read(socket_, asio::buffer(head_), [this](boost::system::error_code error, size_t) {
      if (error) throw boost::system::system_error(error);
      body_.resize(static_cast<size_t>(QuolvanCore::BytesUtils::ReadInt(head_, 0)));
      asio::async_read(socket_, asio::buffer(body_),
                       [this](boost::system::error_code failure, size_t) {
                         if (failure) throw boost::system::system_error(failure);
                         const Bytes handed(body_.begin(), body_.end());
                         bytes += handed.size();
                         if (--left_ > 0) ReadHead();
                       });
    });
  }

  tcp::socket socket_;
  std::array<uint8_t, 4> head_{};
  Bytes body_;
  int left_ = 0;
};

void AsioReceives(benchmark::State& state) {
  FrameServer server;
  asio::io_context io;
  AsioReader reader(io, server.Port());
  reader.ReadFrames(1);  // the certify frame
  io.run();
  for (auto _ : state) {
    server.SendBatch();
    reader.ReadFrames(kBatch);
    io.restart();
    io.run();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(AsioReceives)->Unit(benchmark::kMillisecond)->UseRealTime();

// The target is eight times the loop's rate, so an eighth of its time.
const bool kRow = Bench::AddRow({.work = "Receive and hand over 64-byte TCP frames, no cap",
                                 .measured = "LinkReceives/real_time",
                                 .yardstick = "AsioReceives/real_time",
                                 .target = 0.125});

}  // namespace
}  // namespace Pexa
