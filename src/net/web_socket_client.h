// A WebSocket client for the game-server link. The connection runs on the net library's I/O
// thread; its events reach the handlers on the main thread, in the order they happened, at the
// start of a following frame. "wss" verifies the server's certificate chain, against the PEM file
// of Engine::DeploymentSettings::caFile or else the system's store, and the host name or address
// that the URL names.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/bytes.h"

namespace Pexa::Net {

class WebSocketClient {
 public:
  struct Handlers {
    std::function<void()> open;
    // A failed connect, or a transport error of an open connection; the client is closed then.
    std::function<void(const std::string& message)> error;
    // Text messages come as their UTF-8 bytes.
    std::function<void(ByteView data, bool text)> message;
    // The server has closed the connection, with the closing handshake or without; every message
    // that came before has been handed over.
    std::function<void()> close;
  };

  // "ws://HOST:PORT" or "wss://HOST:PORT", with an optional path. Nothing connects yet. Throws
  // ArgumentError for another form. Main thread, as is everything here.
  explicit WebSocketClient(std::string url);
  // Closes the connection; no handler runs any more.
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  const std::string& Url() const { return url_; }

  // Starts connecting, once. Throws StateError while no engine runs.
  void ConnectAsync(Handlers handlers);
  // Queues one message; sent in order once the connection is open, dropped when it is not.
  void Send(Bytes data, bool text);
  // Tells the client how many received bytes wait unread and how many a waiting read needs. While
  // more than a few frames' worth waits, and more than the read needs, the client reads nothing
  // from the network; it reads on once the bytes have been taken. A message above the frame limit
  // and its length field fails the connection.
  void Backlog(size_t unread, size_t wanted);
  // Starts the closing handshake; no handler runs any more.
  void CloseAsync();

  // Inside the client's own source only.
  class Connection;
  struct Events;

 private:
  std::string url_;
  std::shared_ptr<Events> events_;
  std::shared_ptr<Connection> connection_;
};

}  // namespace Pexa::Net
