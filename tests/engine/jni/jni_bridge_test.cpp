/*
 * Drives a JniBridge against a real Java VM and a probe class. The fixture builds its bridge on
 * the process-wide VM and hands it to the host, so that messages from Java reach the scene when a
 * frame runs. Arguments go in as JavaArguments, and JavaAs turns a result into the C++ type the
 * test names. The VM outlives the fixture, so static state of the probe class carries over to
 * later tests in the same process.
 */
#include "engine/jni/jni_bridge.h"

#include <thread>

#include "engine/jni/test_jvm.h"
#include "support/engine_test.h"

namespace Pexa::Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr std::string_view kProbe = "com.pexa.probe.Probe";

class JniBridgeTest : public Testing::EngineTest {
 protected:
  // Members are built before this body runs, so the host gets the address of a finished bridge,
  // which the fixture goes on owning.
  JniBridgeTest() { host.java = &bridge; }

  template <class T>
  T Static(std::string_view method, const JavaArguments& arguments = {}) {
    return JavaAs<T>(bridge.CallStatic(kProbe, method, arguments));
  }

  JniBridge bridge{Testing::StartJvm({PEXA_PROBE_JAR})};
};

TEST_F(JniBridgeTest, ValuesOfEveryKindCrossBothWays) {
  EXPECT_EQ(Static<JavaString>("echo", {JavaString("text")}), "text");
  EXPECT_EQ(Static<JavaString>("echo", {JavaString()}), std::nullopt);
  EXPECT_TRUE(Static<bool>("isNull", {JavaString()}));
  // 1 << 40 has only zeros in its low 32 bits, so a long cut to an int would add nothing and leave
  // just the 6, which is 1 + 2 + 3 with the fractions dropped.
  EXPECT_EQ(Static<int64_t>("sum", {int32_t{1}, int64_t{1} << 40, 2.9, 3.5f, true}),
            (int64_t{1} << 40) + 6);
  EXPECT_EQ(JavaAs<JavaString>(bridge.GetStaticField(kProbe, "label")), "probe");
  EXPECT_EQ(JavaAs<int64_t>(bridge.GetStaticField(kProbe, "big")), int64_t{1} << 40);

  const JavaObject first = JavaAs<JavaObject>(bridge.GetStaticField(kProbe, "instance"));
  EXPECT_EQ(JavaAs<int32_t>(bridge.GetField(first, "count")), 3);
  EXPECT_EQ(JavaAs<JavaString>(bridge.Call(first, "greet", {JavaString("you")})),
            "first greets you");
  EXPECT_EQ(JavaAs<int32_t>(bridge.GetField(first, "count")), 4);
  EXPECT_NE(JavaAs<int32_t>(bridge.Call(first, "hashCode", {})), 0);

  const JavaObject second = Static<JavaObject>("make", {JavaString("second")});
  EXPECT_EQ(Static<JavaString>("join", {second, JavaString("x")}), "Probe second+x");
  EXPECT_EQ(Static<JavaString>("join", {JavaObject(), JavaString("x")}), "null+x");
  EXPECT_TRUE(
      std::holds_alternative<std::monostate>(bridge.CallStatic("java.lang.System", "gc", {})));
}

TEST_F(JniBridgeTest, TextOutsideTheBasicPlaneIsIntactBothWays) {
  // JNI's own modified UTF-8 writes such characters as two surrogates of three bytes each and a
  // zero byte as C0 80, so text passed through it unconverted would come out changed.
  const std::string text = "\xF0\x9F\x98\x80 中文 \xF0\x90\x8D\x88";  // U+1F600 and U+10348
  EXPECT_EQ(Static<JavaString>("echo", {JavaString(text)}), text);
  EXPECT_EQ(Static<int32_t>("units", {JavaString("\xF0\x9F\x98\x80")}), 2);
  EXPECT_EQ(Static<JavaString>("echo", {JavaString(std::string("a\0b", 3))}),
            std::string("a\0b", 3));
  // A surrogate without its partner has no UTF-8 form: it comes back as U+FFFD, and the x after it
  // is kept.
  EXPECT_EQ(Static<JavaString>("loneSurrogate"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Static<JavaString>("echo", {JavaString("\xFF")}), "\xEF\xBF\xBD");
}

TEST_F(JniBridgeTest, JavaExceptionsAndMissingMembersBecomeErrors) {
  EXPECT_THAT([&] { bridge.CallStatic(kProbe, "fail", {JavaString("bad input")}); },
              ThrowsMessage<JavaError>(HasSubstr("IllegalArgumentException: bad input")));
  // Nothing is left pending: the next call works.
  EXPECT_EQ(Static<JavaString>("echo", {JavaString("after")}), "after");

  EXPECT_THROW(bridge.CallStatic("com.pexa.Missing", "run", {}), JavaError);
  EXPECT_THROW(bridge.CallStatic(kProbe, "missing", {}), JavaError);
  EXPECT_THROW(bridge.CallStatic(kProbe, "echo", {int32_t{1}}), JavaError);
  EXPECT_THROW(bridge.CallStatic(kProbe, "greet", {JavaString("static?")}), JavaError);
  EXPECT_THROW(bridge.GetStaticField(kProbe, "count"), JavaError);
  EXPECT_THROW(bridge.GetStaticField(kProbe, "nothing"), JavaError);
  EXPECT_THROW(bridge.Call(nullptr, "greet", {}), JavaError);
  EXPECT_EQ(Static<JavaString>("echo", {JavaString("still")}), "still");
}

// A null text is a String too: it never picks a method that a text cannot be passed to, and what
// it finds is no answer for the next call with a text.
TEST_F(JniBridgeTest, ANullTextGoesOnlyWhereAStringMay) {
  // In the second round the null comes after a text has been looked up, so a remembered answer is
  // tried in both directions.
  for (int round = 0; round < 2; ++round) {
    EXPECT_THROW(bridge.CallStatic(kProbe, "count", {JavaString()}), JavaError);
    EXPECT_THROW(bridge.CallStatic(kProbe, "count", {JavaString("7")}), JavaError);
    EXPECT_EQ(Static<JavaString>("kind", {JavaString()}), "text null");
    EXPECT_EQ(Static<JavaString>("kind", {JavaString("x")}), "text x");
  }
  EXPECT_EQ(Static<JavaString>("join", {JavaObject(), JavaString()}), "null+null");
  EXPECT_EQ(Static<JavaString>("join", {JavaString("a"), JavaString("b")}), "a+b");
}

TEST_F(JniBridgeTest, EveryCallReleasesItsReferences) {
  // The heap holds 64 MiB: what a leaked reference kept alive would soon exhaust it.
  for (int i = 0; i < 300; ++i) Static<JavaObject>("allocate", {int32_t{1 << 20}});
  // Local references on an attached thread can last until it detaches, which is after both loops,
  // so the bridge must free them call by call.
  std::jthread([&] {
    for (int i = 0; i < 300; ++i) {
      EXPECT_TRUE(Static<JavaObject>("allocate", {int32_t{1 << 20}}));
    }
    for (int i = 0; i < 20000; ++i) Static<JavaString>("echo", {JavaString("x")});
  }).join();
}

TEST_F(JniBridgeTest, ThreadsAreAttachedByTheirFirstCallAndDetachedWhenTheyEnd) {
  int64_t id = 0;
  // Filled on a thread that ends before this is used: a local reference would be void by then, so
  // it must hold one that is valid on every thread.
  JavaObject made;
  std::jthread([&] {
    id = Static<int64_t>("threadId");
    EXPECT_TRUE(Static<bool>("isThreadAlive", {id}));
    made = Static<JavaObject>("make", {JavaString("from a thread")});
  }).join();
  // A thread still attached would count as alive in Java, so false here means that it was detached
  // by the time join returned.
  EXPECT_FALSE(Static<bool>("isThreadAlive", {id}));
  EXPECT_EQ(JavaAs<JavaString>(bridge.Call(made, "toString", {})), "Probe from a thread");
  // The last holder lets go on a thread of its own, which is attached for it.
  std::jthread([&] { made.reset(); }).join();
}

// Notes the thread of each message too, so a test can tell delivery by the frame from delivery on
// the sending thread.
class Receiver : public Component {
 public:
  std::vector<std::string> received;
  std::vector<std::thread::id> threads;

 protected:
  bool OnMessage(std::string_view method, std::string_view argument) override {
    received.push_back(fmt::format("{} {}", method, argument));
    threads.push_back(std::this_thread::get_id());
    return true;
  }
};

TEST_F(JniBridgeTest, MessagesFromAnyJavaThreadArriveOnTheMainThreadInTheNextFrame) {
  Receiver& receiver = SceneObject::Create("receiver").Add<Receiver>();
  const std::string text = "\xF0\x9F\x98\x80 {\"code\":1}";
  bridge.CallStatic(kProbe, "sendFromThread",
                    {JavaString("receiver"), JavaString("Hello"), JavaString(text)});
  EXPECT_TRUE(receiver.received.empty());
  Step();
  EXPECT_THAT(receiver.received, ElementsAre("Hello " + text));
  EXPECT_THAT(receiver.threads, ElementsAre(std::this_thread::get_id()));

  EXPECT_THAT(
      [&] {
        // The null name makes Java throw on the calling thread, so the error comes back from this
        // call and needs no frame.
        bridge.CallStatic(kProbe, "sendNow", {JavaString(), JavaString("Hello"), JavaString("")});
      },
      ThrowsMessage<JavaError>(HasSubstr("NullPointerException")));
}

}  // namespace
}  // namespace Pexa::Engine
