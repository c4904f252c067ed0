/*
 * Runs HTTP requests against servers on the loopback interface and checks results, redirects,
 * certificates, timeouts and files. Most tests register replies by path and then use Send, which
 * waits until the request is done and returns its response. The last two run requests inside
 * component tasks instead, to see that a transfer ends along with its owner.
 */
#include "engine/web_request.h"

#include "engine/deployment_settings.h"
#include "services/loopback_server.h"
#include "support/engine_test.h"

namespace Pexa::Engine {
namespace {

using StandIn::LoopbackServer;
using StandIn::Reply;
using ::testing::IsEmpty;

// The request is a local of the coroutine, so destroying the task's frame also destroys the
// request. That is why the parameters are values and not references.
Task Fetch(HttpRequest http, std::function<void(WebResponse)> done) {
  WebRequest request(std::move(http));
  WebResponse response = co_await request;
  done(std::move(response));
}

// The target may be a bare path, which stays on the same server, or a full URL.
Reply RedirectTo(std::string url, int status = 302) {
  return {.body = "moved", .status = status, .headers = {{"Location", std::move(url)}}};
}

class WebRequestTest : public Testing::EngineTest {
 protected:
  // An optional further argument is the file that receives the body.
  template <class... Target>
  WebResponse Send(HttpRequest http, Target... target) {
    WebRequest request(std::move(http), target...);
    WaitUntil([&] { return request.IsDone(); });
    return request.Response();
  }

  LoopbackServer server;
};

TEST_F(WebRequestTest, GetsAndPosts) {
  server.On("/中 文", [](const auto& request) { return Reply{request.method + request.body}; });
  EXPECT_EQ(Send({server.Url("/中 文")}).body, "GET");
  // Zero bytes would cut the body short if it were handled as a C string anywhere on the way.
  // Giving a body is also what turns the request into a POST.
  const std::string body(300'000, '\0');
  EXPECT_EQ(Send({server.Url("/中 文"), body}).body, "POST" + body);
}

TEST_F(WebRequestTest, TellsFailuresApart) {
  const fs::path secret = Testing::PutFile(DataFolder() / "secret", "secret");
  // Promises ten bytes and drops the connection after four; the part received must not be handed
  // out as a body.
  server.On("/cut", Reply{.body = "0123456789", .cut_after = 4});
  server.On("/loop", RedirectTo("/loop"));
  server.On("/local", RedirectTo("file://" + secret.string()));
  // A local file must not be readable through a redirect, a file URL or a bare path; LocalFile
  // below is the explicit way to it.
  for (const std::string& url : {server.Url("/cut"), server.Url("/loop"), server.Url("/local"),
                                 "file://" + secret.string(), secret.string(), std::string()}) {
    const WebResponse response = Send({url});
    EXPECT_EQ(response.result, HttpResult::ConnectionError) << url;
    EXPECT_THAT(response.body, IsEmpty());
  }
  const WebResponse missing = Send({server.Url("/missing")});
  EXPECT_EQ(missing.result, HttpResult::ProtocolError);
  EXPECT_EQ(missing.status, 404);

  // The line break would start a second header, "c: d", so the value is refused before anything is
  // sent.
  EXPECT_THROW(Send({.url = server.Url(), .headers = {{"a", "b\r\nc: d"}}}), ArgumentError);
  EXPECT_EQ(WebRequest(WebRequest::LocalFile{secret}).Response().body, "secret");
}

TEST_F(WebRequestTest, HeadersFollowARedirectOnlyToTheSameOrigin) {
  LoopbackServer other;
  // 307 keeps the method and body, so /b must see the form and the token. The 302 that follows
  // leads to another server, where the request arrives as a GET without the token.
  server.On("/a", RedirectTo("/b", 307));
  server.On("/b", RedirectTo(other.Url("/c")));
  other.On("/c", Reply{"arrived"});
  EXPECT_EQ(Send({server.Url("/a"), "form", {{"x-token", "t"}}}).body, "arrived");
  EXPECT_EQ(server.Requests("/b").at(0).Header("x-token"), "t");
  EXPECT_EQ(server.Requests("/b").at(0).body, "form");
  EXPECT_EQ(other.Requests().at(0).Header("x-token"), "");
  EXPECT_EQ(other.Requests().at(0).method, "GET");
}

TEST_F(WebRequestTest, VerifiesTheCertificateAndItsName) {
  const auto right = StandIn::MakeCertificate(DataFolder() / "right");
  const auto misnamed = StandIn::MakeCertificate(DataFolder() / "misnamed", "DNS:example.test");
  const auto reaches = [&](const StandIn::Certificate& certificate, const fs::path& trusted) {
    LoopbackServer secure(certificate);
    Settings().caFile = trusted;
    // Any status at all proves that the TLS handshake passed, so the server needs no reply
    // registered for "/".
    return Send({secure.Url("/")}).status != 0;
  };
  EXPECT_FALSE(reaches(right, {}));
  // Trusting the certificate is not enough when it was issued for another name.
  EXPECT_FALSE(reaches(misnamed, misnamed.certificate));
  EXPECT_TRUE(reaches(right, right.certificate));
}

TEST_F(WebRequestTest, ShowsProgressAndTimesOutOnTheHostsClock) {
  server.On("/slow", Reply{.body = "0123456789", .stall_after = 4});
  WebRequest limited({.url = server.Url("/slow"), .timeout = 30});
  WebRequest stalled({.url = server.Url("/slow"), .stall_timeout = 60});
  // Both must have their four bytes before the clock moves, or the timeouts would be measured from
  // an unknown state.
  WaitUntil([&] { return limited.ReceivedBytes() == 4 && stalled.ReceivedBytes() == 4; });
  EXPECT_EQ(limited.ContentLength(), 10);
  // At 30 seconds the limit on the whole request ends the first one; the second has a stall limit
  // of 60 and needs the other 30.
  Advance(30);
  EXPECT_TRUE(limited.IsDone());
  EXPECT_FALSE(stalled.IsDone());
  Advance(30);
  ASSERT_TRUE(stalled.IsDone());
  EXPECT_EQ(stalled.Response().error, "Request timeout");
}

TEST_F(WebRequestTest, ReplacesAFileOnlyOnSuccess) {
  // The folder "new" does not exist yet, so the first download has to create it.
  const fs::path file = DataFolder() / "new" / "file";
  server.On("/empty", Reply{});
  server.On("/good", Reply{"good"});
  server.On("/cut", Reply{.body = "0123456789", .cut_after = 4});
  EXPECT_TRUE(Send({server.Url("/empty")}, file).Succeeded());
  EXPECT_EQ(FileSize(file), 0);
  EXPECT_TRUE(Send({server.Url("/good")}, file).Succeeded());
  EXPECT_FALSE(Send({server.Url("/cut")}, file).Succeeded());
  // The parent of this path is a file, so the target cannot be created. That counts as a data
  // error, not a connection error.
  EXPECT_EQ(Send({server.Url("/good")}, file / "under-a-file").result, HttpResult::DataError);
  EXPECT_EQ(ReadFile(file), "good");
  // A single entry means that the failed download left no partial file beside the good one.
  EXPECT_EQ(std::ranges::distance(fs::directory_iterator(file.parent_path())), 1);
}

TEST_F(WebRequestTest, AComponentDestroysItselfFromItsOwnRequest) {
  server.On("/", Reply{"answer"});
  auto& component = SceneObject::Create("client").Add<Component>();
  std::vector<std::string> answers;
  for (int i = 0; i < 2; ++i) {
    component.StartTask(Fetch({server.Url("/")}, [&](const WebResponse& response) {
      component.Owner().Destroy();
      // Read after the owner was destroyed: the response must live until the running task suspends
      // or ends. The other task is dropped with its request, so one answer arrives.
      answers.push_back(response.body);
    }));
  }
  WaitUntil([&] { return !answers.empty(); });
  EXPECT_EQ(HttpTransfer::InProgressCount(), 0);
  EXPECT_THAT(answers, ::testing::ElementsAre("answer"));
}

TEST_F(WebRequestTest, TheEngineEndsWithARequestInFlight) {
  server.On("/slow", Reply{.body = "never", .stall_after = 0});
  SceneObject::Create("client").Add<Component>().StartTask(
      Fetch({server.Url("/slow")}, [](const WebResponse&) { FAIL(); }));
  // Waits until the server has seen the request, so that the engine really ends in the middle of a
  // transfer.
  WaitUntil([&] { return !server.Requests().empty(); });
  runtime.reset();
  EXPECT_EQ(HttpTransfer::InProgressCount(), 0);
}

}  // namespace
}  // namespace Pexa::Engine
