// The game-server links, their registry, DataAccess and the two sockets for scripts.
#include <memory>

#include "app/lua/binder.h"
#include "app/lua/bindings.h"
#include "engine/runtime.h"
#include "net/connect_manager.h"
#include "net/proxy_web_socket.h"
#include "net/tcp_socket.h"

namespace Pexa::App::Lua {

namespace {

using WechatGameCore::ProxyTcpSocket;
using WechatGameCore::ProxyWebSocket;

// A socket may complete a connect on its I/O thread; a script's callback waits for the main
// thread's next frame.
std::function<void()> OnMainThread(std::function<void()> callback) {
  // An empty callback stays empty, so the socket is given none instead of a wrapper that would
  // post an empty function.
  if (!callback) return nullptr;
  // The wrapper runs on whichever thread completes the connect and only posts a copy; the Lua
  // state is not touched there, since it may be used by one thread at a time.
  return [callback = std::move(callback)] { Engine::Post(callback); };
}

using ScriptCallback = std::function<void(std::shared_ptr<AsyncResult>)>;

// A read that a script started. Scripts hold bytes as strings, which do not change, so the read
// fills a buffer of its own: the socket's read is ended as it completes, wherever that is, and the
// script is handed this result, whose `buffer` is the script's buffer with the bytes placed in it.
class ScriptReadResult final : public AsyncResult {
 public:
  // Starts as not completed; Take sets the flag. The result owns the buffer, so the bytes live as
  // long as anyone holds the result, whether the pending read or the script.
  ScriptReadResult(std::any state, Bytes buffer)
      : AsyncResult(std::move(state), false), buffer(std::move(buffer)) {}

  // What the script's EndReceive gives, once: the count, or the read's error.
  int32_t End() {
    if (ended_) throw StateError("this read has been ended already");
    // Set before the error is thrown, so a failed read also counts as ended: its error comes out
    // once, and a further call gets the StateError.
    ended_ = true;
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // are. Whatever the socket threw reaches the script as an IoError.
    if (!error_.empty()) throw IoError("{}", error_);
    return count_;
  }

  // Ends the socket's own read. The thread of its completion.
  void Take(IProxySocket& socket, AsyncResult& result) {
    // An exception here would rise on the completing thread, where the script could not catch it.
    // Its text is kept instead, and End throws it when the script asks.
    try {
      count_ = socket.EndReceive(result);
    } catch (const std::exception& error) {
      error_ = error.what();
    }
    // Set after success and failure alike: it means that the read is over, not that bytes arrived.
    // It comes after the count or error is stored.
    IsCompleted = true;
  }

  // Public because BeginReceive hands it to the socket to fill and the script class reads it as a
  // property.
  Bytes buffer;

 private:
  // Written by Take and handed out by End, which is why the callback is posted only after Take has
  // returned.
  int32_t count_ = 0;
  std::string error_;
  bool ended_ = false;
};

// Starts a read into a full copy of the script's string, so `offset` and `size` mean the same
// positions as in the string. The completion ends the socket's read on its own thread and then
// posts the callback, which gets the ScriptReadResult to pass to EndReceive.
void BeginReceive(const std::shared_ptr<IProxySocket>& self, ByteView buffer, int32_t offset,
                  int32_t size, SocketFlags flags, ScriptCallback callback, std::any state) {
  if (!self) throw ArgumentError("BeginReceive needs a socket");
  auto read = std::make_shared<ScriptReadResult>(std::move(state), ToBytes(buffer));
  // The closure shares ownership of `read`, which keeps the buffer alive while the socket holds
  // the closure. It holds the socket only weakly, since a socket that stored a strong pointer to
  // itself would never be freed. The script's state travels in `read`, so the socket gets an empty
  // one.
  self->BeginReceive(
      read->buffer, offset, size, flags,
      [socket = std::weak_ptr(self), read, callback = std::move(callback)](AsyncResult& result) {
        // The lock keeps the socket alive through Take. If the socket is already gone, the read is
        // dropped: no callback is posted and IsCompleted stays false.
        const std::shared_ptr<IProxySocket> held = socket.lock();
        if (!held) return;
        read->Take(*held, result);
        // `result` is only lent for this call, so the posted closure carries `read` instead.
        // Without a callback the read has still been ended by Take, and nothing is posted.
        if (callback) Engine::Post([callback, read] { callback(read); });
      },
      {});
}

int32_t EndReceive(IProxySocket& self, AsyncResult& result) {
  // The class of the result picks the path. A read begun by a script was already ended on the
  // socket in Take, so ending it there again must be avoided; any other result goes to the socket
  // itself.
  if (auto* read = dynamic_cast<ScriptReadResult*>(&result)) return read->End();
  return self.EndReceive(result);
}

void BeginConnect(IProxySocket& self, ScriptCallback callback, std::any state) {
  self.BeginConnect(
      [callback = std::move(callback)](AsyncResult& result) {
        if (!callback) return;
        // The socket lends `result` by reference, and the script sees it a frame later, so a copy
        // is made now. The copy carries just the state and the completion flag.
        auto copy = std::make_shared<AsyncResult>(result.AsyncState, result.IsCompleted);
        Engine::Post([callback, copy] { callback(copy); });
      },
      std::move(state));
}

// Reads into a copy of the script's buffer and gives it back.
Bytes Receive(IProxySocket& self, ByteView bytes, int32_t offset, int32_t len, SocketFlags flags) {
  // The view looks into a Lua string, whose memory must not be written, so the socket fills this
  // copy. The script gets back a string as long as its own, with the positions that the socket did
  // not write unchanged.
  Bytes filled = ToBytes(bytes);
  self.Receive(filled, offset, len, flags);
  return filled;
}

// Registers the result classes, then the socket interface, then the two sockets, so that each base
// is registered ahead of the classes naming it.
void BindSockets(lua_State* L) {
  Class<AsyncResult>(L, "AsyncResult")
      .Field("AsyncState", &AsyncResult::AsyncState)
      .Field("IsCompleted", &AsyncResult::IsCompleted)
      .Property("CompletedSynchronously", &AsyncResult::CompletedSynchronously);
  // Each read of `buffer` copies the bytes, so a script does better to keep the value in a local
  // than to ask for it repeatedly.
  Class<ScriptReadResult, AsyncResult>(L, "SocketReadResult")
      .Property("buffer", [](const ScriptReadResult& self) { return self.buffer; });

  Class<IProxySocket>(L, "IProxySocket")
      .Property("Address", &IProxySocket::Address)
      .Property("Port", &IProxySocket::Port)
      .Property("SendBufferSize", &IProxySocket::SendBufferSize, &IProxySocket::SetSendBufferSize)
      .Property("ReceiveBufferSize", &IProxySocket::ReceiveBufferSize,
                &IProxySocket::SetReceiveBufferSize)
      .Property("Connected", &IProxySocket::Connected)
      .Property("Available", &IProxySocket::Available)
      .Method(
          "BeginConnect",
          [](IProxySocket& self, std::function<void()> onSucceed, std::function<void()> onFail) {
            // This overload takes two plain callbacks, for success and failure; the other takes
            // one callback with a state and passes it an AsyncResult. Both deliver on the main
            // thread.
            self.BeginConnect(OnMainThread(std::move(onSucceed)), OnMainThread(std::move(onFail)));
          },
          &BeginConnect)
      .Method(
          "Send", [](IProxySocket& self, ByteView data) { self.Send(data); },
          [](IProxySocket& self, ByteView data, int32_t offset, int32_t len) {
            self.Send(data, offset, len);
          })
      .Method(
          "Receive",
          [](IProxySocket& self, ByteView bytes) {
            // The length of the script's string is the size of the request: a string of 16 bytes
            // asks for up to 16, placed from position 0.
            return Receive(self, bytes, 0, static_cast<int32_t>(bytes.size()), SocketFlags::None);
          },
          [](IProxySocket& self, ByteView bytes, int32_t offset, int32_t len) {
            return Receive(self, bytes, offset, len, SocketFlags::None);
          },
          &Receive)
      .Method("BeginReceive", &BeginReceive)
      .Method("EndReceive", &EndReceive)
      .Method("Update", &IProxySocket::Update)
      .Method("CanSendMessage", &IProxySocket::CanSendMessage)
      .Method("Shutdown", &IProxySocket::Shutdown)
      .Method("Close", &IProxySocket::Close);

  // Sockets are made as shared pointers because BeginReceive needs one from which to take its weak
  // pointer.
  Class<ProxyTcpSocket, IProxySocket>(L, "ProxyTcpSocket")
      .Constructor([](const std::string& host, int32_t port) {
        return std::make_shared<ProxyTcpSocket>(host, port);
      });
  // Lua has one string type for bytes and text, so a Send overload for text could not be told from
  // the one for bytes. SendText gives the text form a name of its own.
  Class<ProxyWebSocket, IProxySocket>(L, "ProxyWebSocket")
      .Constructor([](const std::string& host,
                      int32_t port) { return std::make_shared<ProxyWebSocket>(host, port); },
                   [](const std::string& host, int32_t port, bool ssl) {
                     return std::make_shared<ProxyWebSocket>(host, port, ssl);
                   })
      .Method("SendText", [](ProxyWebSocket& self, std::string_view text) { self.Send(text); });
}

void BindLinks(lua_State* L) {
  Class<PortHandler>(L, "PortHandler").Method("PBReceive", &PortHandler::PBReceive);

  // Several methods appear both as a member pointer and as a lambda: a member pointer carries no
  // default arguments, so the lambda offers the shorter call and passes 0 for the last one.
  // ConnetSign goes through lambdas because it is loaded and stored as a single value instead of
  // being exposed as a field.
  Class<Connect>(L, "Connect")
      .StaticProperty(
          "CreatorConnect", [] { return Connect::CreatorConnect; },
          [](ProxySocketCreator creator) { Connect::CreatorConnect = std::move(creator); })
      .Method("open", &Connect::open,
              [](Connect& self, const std::string& address, int32_t port) {
                self.open(address, port, 0);
              })
      .Method("OpenConnet", &Connect::OpenConnet, [](Connect& self) { self.OpenConnet(0); })
      .Method("Send", [](Connect& self, ByteView bytes, int32_t index,
                         int32_t length) { self.Send(bytes, index, length); })
      .Method("Receive", &Connect::Receive)
      .Method("ReceiveAll", &Connect::ReceiveAll)
      .Method("CloseConnect", &Connect::CloseConnect)
      .Method("Dispose", &Connect::Dispose)
      .Method("isSameConnect", &Connect::isSameConnect)
      .Property(
          "ConnetSign", [](const Connect& self) { return self.ConnetSign.load(); },
          [](Connect& self, int32_t sign) { self.ConnetSign = sign; })
      .Field("PingCmd", &Connect::PingCmd)
      .Property("TimeOut", &Connect::TimeOut, &Connect::SetTimeOut)
      .Field("lastPingTime", &Connect::lastPingTime)
      .Field("pingIntervalTime", &Connect::pingIntervalTime)
      .Property("portHandler", &Connect::portHandler, &Connect::SetPortHandler)
      .Property("socket", &Connect::socket, &Connect::SetSocket)
      .Property("Active", &Connect::Active)
      .Property("CanSendMessage", &Connect::CanSendMessage)
      .Property("IsCertify", &Connect::IsCertify)
      .Property("LocalAddress", &Connect::LocalAddress)
      .Property("LocalPort", &Connect::LocalPort);

  // Send takes a command and a number after the bytes, where Connect's Send takes an index and a
  // length. The argument types are the same, so a call written for one is accepted by the other
  // with another meaning. The long form also sets the code, CRC and compression flags for that one
  // message.
  Class<ErlConnect, Connect>(L, "ErlConnect")
      .StaticProperty("SerialNumber", &ErlConnect::SerialNumber)
      .Method(
          "Send",
          [](ErlConnect& self, ByteView bytes, int32_t cmd, int32_t number) {
            self.Send(bytes, cmd, number);
          },
          [](ErlConnect& self, ByteView bytes, int32_t cmd, int32_t number, bool isCode, bool isCrc,
             bool isCompress) { self.Send(bytes, cmd, number, isCode, isCrc, isCompress); })
      .Method("close", &ErlConnect::close)
      .Property("isActive", &ErlConnect::isActive)
      .Property("BcSize", &ErlConnect::BcSize, &ErlConnect::SetBcSize)
      .Property("WaitBcSize", &ErlConnect::WaitBcSize, &ErlConnect::SetWaitBcSize)
      .WriteOnly("DefCode", &ErlConnect::SetDefCode)
      .WriteOnly("DefCrc", &ErlConnect::SetDefCrc)
      .WriteOnly("DefCompress", &ErlConnect::SetDefCompress)
      .Field("mDefCode", &ErlConnect::mDefCode)
      .Field("mDefCrc", &ErlConnect::mDefCrc)
      .Field("mDefCompress", &ErlConnect::mDefCompress);
}

// Needs the classes of BindLinks, since DataAccess names PortHandler as its base.
void BindRegistry(lua_State* L) {
  Class<ConnectFactory>(L, "ConnectFactory")
      .Method(
          "checkInstance",
          [](ConnectFactory& self, int32_t sign) { return self.checkInstance(sign); },
          [](ConnectFactory& self, const std::string& address, int32_t port) {
            return self.checkInstance(address, port);
          })
      .Method("GetConnect", &ConnectFactory::GetConnect)
      .Method("getConnect", &ConnectFactory::getConnect)
      .Method("CreateConnect", &ConnectFactory::CreateConnect)
      .Method("openConnect", &ConnectFactory::openConnect)
      .Method("removeConnect", &ConnectFactory::removeConnect)
      .Method("closeConnect", &ConnectFactory::closeConnect)
      .Method("closeAllConnects", &ConnectFactory::closeAllConnects)
      .Method("run", &ConnectFactory::run)
      .Field("connectArray", &ConnectFactory::connectArray);

  Class<ErlConnectFactory, ConnectFactory>(L, "ErlConnectFactory")
      .Static("GetInstance", &ErlConnectFactory::GetInstance);

  // RealtimeSinceStartup is static in C++ but bound as a property of the object: its lambdas
  // ignore the object, so setting it through one handle changes it for all. TestDisconnect, also
  // static, is bound on the class.
  Class<ConnectManager>(L, "ConnectManager")
      .Static("manager", [] { return Unowned(ConnectManager::manager()); })
      .StaticProperty(
          "TestDisconnect", [] { return ConnectManager::TestDisconnect.load(); },
          [](int32_t value) { ConnectManager::TestDisconnect = value; })
      .Method("init", &ConnectManager::init)
      .Method("Update", &ConnectManager::Update)
      .Method("RegisterFight", &ConnectManager::RegisterFight)
      .Method("CancellFight", &ConnectManager::CancellFight)
      .Field("factory", &ConnectManager::factory)
      .Property(
          "RealtimeSinceStartup",
          [](const ConnectManager&) { return ConnectManager::RealtimeSinceStartup(); },
          [](ConnectManager&, float value) { ConnectManager::SetRealtimeSinceStartup(value); })
      .Field("FightCallBack", &ConnectManager::FightCallBack)
      .Field("RegisterNumber", &ConnectManager::RegisterNumber)
      .Field("sign", &ConnectManager::sign);

  Class<DataAccess, PortHandler>(L, "DataAccess")
      .Static("getInstance", &DataAccess::getInstance)
      .Static("AccessByLua", &DataAccess::AccessByLua)
      .StaticProperty(
          "ReceiveSendHandler", [] { return DataAccess::ReceiveSendHandler; },
          [](ReceiveSendCallBack handler) { DataAccess::ReceiveSendHandler = std::move(handler); })
      .Method("PBAccess", &DataAccess::PBAccess)
      .Method("PBReceive", &DataAccess::PBReceive);
}

}  // namespace

// The order matters for bases: BindRegistry uses PortHandler, which BindLinks registers.
void BindConnection(lua_State* L) {
  BindSockets(L);
  BindLinks(L);
  BindRegistry(L);
}

}  // namespace Pexa::App::Lua
