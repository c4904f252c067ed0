// The game-server link over WebSocket, fed the messages a server could send: the first one is
// the descriptor that becomes the certify frame, every later one adds to the frame stream, which
// the link decodes and hands over. The input is a series of messages, each a 2-byte big-endian
// head and its bytes. The head's top bit marks a text message, its next bit a message that comes
// 64 times, which lets a small input fill and compact the socket's buffer; the rest is the length.
#include <memory>

#include "base/error.h"
#include "engine/deployment_settings.h"
#include "net/erl_connect.h"
#include "net/proxy_web_socket.h"

using namespace Pexa;

namespace {

// Reads each payload, as a handler would.
class Reader : public PortHandler {
 public:
  void PBReceive(Connect& /*connect*/, int32_t cmd, int32_t number,
                 const std::optional<Bytes>& messag) override {
    sum_ += static_cast<uint32_t>(cmd + number);
    if (messag) {
      for (const uint8_t byte : *messag) sum_ += byte;
    }
  }

 private:
  uint32_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Frames up to this size keep each run short; the limit is checked the same way at any size.
  Engine::Settings().maxFrameBytes = 1 << 16;
  auto socket = std::make_shared<WechatGameCore::ProxyWebSocket>("127.0.0.1", 9, false);
  auto link = std::make_shared<ErlConnect>();
  link->SetSocket(socket);
  link->SetPortHandler(std::make_shared<Reader>());
  link->ConnectOk();
  ByteView rest(data, size);
  while (rest.size() >= 2) {
    const uint32_t head = static_cast<uint32_t>(rest[0] << 8 | rest[1]);
    const size_t length = std::min<size_t>(head & 0x3fff, rest.size() - 2);
    const int times = (head & 0x4000) != 0 ? 64 : 1;
    try {
      for (int time = 0; time < times; ++time) {
        socket->OnReceive(rest.subspan(2, length), (head & 0x8000) != 0);
        socket->Update();
        link->ReceiveAll();
      }
    } catch (const FormatError&) {
      break;  // a malformed descriptor fails the connection
    }
    rest = rest.subspan(2 + length);
  }
  link->close();
  return 0;
}
