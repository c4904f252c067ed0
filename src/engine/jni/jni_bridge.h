// The engine's Java bridge over JNI, for a host that runs inside a Java VM (an Android app) or
// starts one. The host makes it from the VM and answers Host::Java() with it.
//
// Members are found by name and by the kinds of the arguments, through reflection, and are looked
// up once per class. Text crosses as UTF-16, so characters outside the BMP arrive intact both
// ways. Every call releases the local references it made; an object that the caller keeps is a
// global reference, released when its last JavaObject goes. A Java exception becomes a JavaError
// with the exception's text, and leaves nothing pending. A thread that is not attached is
// attached by its first call and detached when it ends.
//
// Java reaches the game through com.pexa.engine.PexaMessages.sendMessage, which this bridge
// implements with Engine::SendMessage, so a message from any Java thread arrives on the main
// thread in the next frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/java.h"

struct JavaVM_;  // the VM of <jni.h>

namespace Pexa::Engine {

class JniBridge final : public JavaBridge {
 public:
  static constexpr std::string_view kMessagesClass = "com.pexa.engine.PexaMessages";

  // Call on a thread whose class loader sees the app's classes, such as the one that made the VM
  // or the app's main thread; classes are loaded by that loader from any thread. Registers the
  // native side of PexaMessages. Throws JavaError when the VM cannot be used or the class is
  // missing. The VM must outlive the bridge and every thread that used it.
  explicit JniBridge(JavaVM_* vm);
  JniBridge(const JniBridge&) = delete;
  JniBridge& operator=(const JniBridge&) = delete;
  ~JniBridge() override;

  JavaValue Call(const JavaObject& object, std::string_view method,
                 const JavaArguments& arguments) override;
  JavaValue CallStatic(std::string_view class_name, std::string_view method,
                       const JavaArguments& arguments) override;
  JavaValue GetField(const JavaObject& object, std::string_view field) override;
  JavaValue GetStaticField(std::string_view class_name, std::string_view field) override;
  void AttachThread() override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace Pexa::Engine
