/*
 * Sends requests through PexaNetwork to a loopback server and checks what arrives there, what the
 * callbacks are told and what the log keeps. In a typical test the callbacks write into an
 * Outcome, frames are stepped until one of them has run, and only then are the requests recorded
 * by the server compared. Identity and parameters come from the shared test context, so a test
 * changes them before it starts its request. The callbacks hold their Outcome by reference, so it
 * has to outlive the request.
 */
#include "sdk/foundation/pexa_network.h"

#include <optional>
#include <string>

#include "base/text.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/test_context.h"
#include "services/loopback_server.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using StandIn::LoopbackServer;
using StandIn::Reply;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// What a request handed to its callbacks.
struct Outcome {
  // Counts both callbacks together: 1 means that one of them ran once, 2 that a request reported
  // twice or that two requests share this Outcome.
  int calls = 0;
  // Unset until the callback has run, which keeps an empty text apart from no call at all.
  std::optional<std::string> answer;
  std::optional<std::string> error;
  int64_t received = 0;
};

class PexaNetworkTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    // The space in the channel uid makes escaping visible: it travels as c%201 in a query but
    // enters the signature as it stands here.
    context.identity = {.pexa_uid = "42", .pexa_token = "secret-token", .channel_uid = "c 1"};
    // The key is spliced into the text that is signed; a signed post without it fails before
    // anything is sent.
    context.params["Pexa_App_Key"] = "K";
    // Answers with the method, so "GET" or "POST" in an Outcome proves which verb reached the
    // server.
    server.On("/echo", [](const StandIn::Request& request) { return Reply{request.method}; });
  }

  // Captures the Outcome by reference, so a callback that came after its scope had ended would
  // write into a dead object.
  PexaNetwork::OnSuc Answer(Outcome& outcome) {
    return [&outcome](const std::string& text) {
      ++outcome.calls;
      outcome.answer = text;
    };
  }
  PexaNetwork::OnError Error(Outcome& outcome) {
    return [&outcome](const std::string& text) {
      ++outcome.calls;
      outcome.error = text;
    };
  }

  // Returns once the request has reported. The two further steps give a wrongly repeated callback
  // the chance to show up in the count.
  Outcome Get(std::string_view url, bool showLoading = false, bool addCommon = false) {
    Outcome outcome;
    network.DoGet(url, Answer(outcome), Error(outcome), showLoading, addCommon);
    StepUntil([&] { return outcome.calls > 0; });
    Step(2);
    EXPECT_EQ(outcome.calls, 1);
    return outcome;
  }

  // Takes the map by reference because signing writes the common parameters into the caller's own
  // object, which the tests read back.
  Outcome Post(std::string_view url, Json& params, bool addCommon = true) {
    Outcome outcome;
    network.DoPost(url, params, Answer(outcome), Error(outcome), false, addCommon);
    StepUntil([&] { return outcome.calls > 0; });
    return outcome;
  }

  // Members initialise in the order of declaration, so the context is installed before Instance()
  // is first asked for the component.
  Testing::TestContext& context = Testing::TestContext::Install();
  PexaNetwork& network = PexaNetwork::Instance();
  LoopbackServer server;
};

TEST_F(PexaNetworkTest, ABlankAddressFailsAtOnce) {
  for (const std::string_view url : {"", "   "}) {
    Outcome outcome;
    network.DoGet(url, Answer(outcome), Error(outcome), true, true);
    // No frame has been stepped yet, so the error callback must have run inside the call.
    EXPECT_EQ(outcome.error, "url is null");
    Json params = Json::object();
    network.DoPost(url, params, Answer(outcome), Error(outcome), true, true);
    EXPECT_EQ(outcome.calls, 2);
    // Still empty although common parameters were asked for: a refused address leaves the caller's
    // map untouched.
    EXPECT_THAT(params, IsEmpty());
  }
  EXPECT_EQ(context.shown, 0);
  // Two addresses times one GET and one POST make four hides, though the loading view was not
  // shown once. A refusal hides it all the same.
  EXPECT_EQ(context.hidden, 4);
  EXPECT_EQ(host.Logged("DoGet request url:   \r\n"), 1);
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(PexaNetworkTest, ASignedGetCarriesTheCommonParametersAndHeaders) {
  const Outcome outcome = Get(server.Url("/echo?server_id=7&version=9"), true, true);
  EXPECT_EQ(outcome.answer, "GET");
  EXPECT_EQ(context.shown, 1);
  EXPECT_EQ(context.hidden, 1);

  const StandIn::Request request = server.Requests("/echo").at(0);
  const std::string timestamp = request.Param("f_timestamp");
  // The caller's query comes first and the common parameters follow. Its version=9 stays, so the
  // app's own 2.3 is not added a second time.
  EXPECT_THAT(request.target, HasSubstr("?server_id=7&version=9&pexa_uid=42&pexa_token=secret-token"
                                        "&channel_uid=c%201&f_c_version=1.0.4&f_timestamp="));
  // The signed text is the unescaped values joined by & in the order of their names: channel_uid,
  // f_c_version, f_timestamp, pexa_token, pexa_uid, server_id, version.
  std::string signedText = "c 1&1.0.4&" + timestamp + "&secret-token&42&7&9";
  // The last digit of the timestamp is the position at which the key goes in. With a 3 the text
  // starts "c 1K&1.0.4&".
  signedText.insert(static_cast<size_t>(timestamp.back() - '0'), "K");
  EXPECT_EQ(request.Param("f_sign"), PexaUtils::MD5(signedText));
  EXPECT_NEAR(std::stod(timestamp), static_cast<double>(PexaUtils::GetTimestampWithSeconds()), 5);

  EXPECT_EQ(request.Header("x-f-uid"), "42");
  EXPECT_EQ(request.Header("x-f-token"), "secret-token");
  EXPECT_EQ(request.Header("x-f-channel-uid"), "c 1");  // the stand-in unescapes header values
  EXPECT_EQ(request.Header("x-f-c-version"), "1.0.4");
  // The header carries the app's version even though the query says 9.
  EXPECT_EQ(request.Header("x-f-version"), "2.3");
  EXPECT_EQ(host.Logged("secret-token"), 0);
}

TEST_F(PexaNetworkTest, WithoutAUserOnlyTheAppsParametersAndHeadersGo) {
  context.identity = {};
  Get(server.Url("/echo"), false, true);
  const StandIn::Request request = server.Requests("/echo").at(0);
  // Without a version in the caller's query the app's 2.3 is added, and the user's parameters are
  // left out rather than sent empty.
  EXPECT_THAT(request.target,
              ::testing::StartsWith("/echo?f_c_version=1.0.4&version=2.3&f_timestamp="));
  EXPECT_THAT(request.target, HasSubstr("&f_sign="));
  // Looks in the map itself, so a header sent with an empty value would fail here too.
  for (const std::string name : {"x-f-uid", "x-f-token", "x-f-channel-uid"}) {
    EXPECT_FALSE(request.headers.contains(name)) << name;
  }
  EXPECT_EQ(request.Header("x-f-version"), "2.3");
}

TEST_F(PexaNetworkTest, CommonParametersJoinTheQueryThatIsThere) {
  context.identity = {};
  // Cuts the address before the timestamp, since that and the signature after it change from run
  // to run.
  const auto common = [](std::string url) {
    url = PexaNetwork::AddCommonParam(std::move(url));
    return url.substr(0, url.find("&f_timestamp="));
  };
  EXPECT_EQ(common("http://h/p"), "http://h/p?f_c_version=1.0.4&version=2.3");
  // A bare question mark counts as a query that has begun, so the first parameter is joined with &
  // and not with a second question mark.
  EXPECT_EQ(common("http://h/p?"), "http://h/p?&f_c_version=1.0.4&version=2.3");
  // A name that is already in the query keeps the caller's value and is not appended again.
  EXPECT_EQ(common("http://h/p?version=9"), "http://h/p?version=9&f_c_version=1.0.4");
  EXPECT_EQ(common("http://h/p?a=1&version=9"), "http://h/p?a=1&version=9&f_c_version=1.0.4");
  EXPECT_EQ(common("http://h/p?f_c_version=9"), "http://h/p?f_c_version=9&version=2.3");
  // The empty piece behind the bare question mark is the one malformed pair among these addresses.
  EXPECT_EQ(host.Logged("Invalid URL parameter pair: "), 1);
}

TEST_F(PexaNetworkTest, FailuresGoToOnErrorAndAnswersAsTheyStand) {
  server.On("/missing", Reply{.body = "gone", .status = 404});
  server.On("/odd", Reply{.body = R"({"status":0})", .status = 302});
  EXPECT_EQ(Get(server.Url("/missing"), true).error, "HTTP 404");
  // A 302 that names no new location is handed over as an answer with its body, whereas the 404
  // above becomes an error and its body is dropped.
  EXPECT_EQ(Get(server.Url("/odd")).answer, R"({"status":0})");
  EXPECT_TRUE(Get("file:///etc/hostname").error);
  EXPECT_TRUE(Get("ftp://127.0.0.1/").error);
  // One hide for each of the four requests, although only the first asked for the loading view.
  EXPECT_EQ(context.hidden, 4);
}

TEST_F(PexaNetworkTest, RequestsGiveUpOnAServerThatStalls) {
  // Sends two of the ten bytes and then keeps the connection open, so neither an end nor a failure
  // is seen on the wire.
  server.On("/slow", Reply{.body = "0123456789", .stall_after = 2});
  // A GET has 30 seconds from its start; a download has no limit but gives up once it has been
  // silent for a minute, so its minute counts from the bytes that did arrive.
  struct Case {
    std::function<void(Outcome&)> start;
    double seconds;
    // Bytes that must have been reported before the clock is moved. With 0 the wait is only for
    // the request to reach the server.
    int64_t first_bytes;
  };
  const std::vector<Case> cases = {
      {[&](Outcome& outcome) {
         network.DoGet(server.Url("/slow"), Answer(outcome), Error(outcome), false, false);
       },
       30, 0},
      {[&](Outcome& outcome) {
         network.DoDownload(
             server.Url("/slow"), (DataFolder() / "f").string(),
             [&outcome](int64_t size, int64_t) { outcome.received = size; }, Answer(outcome),
             Error(outcome));
       },
       60, 2},
  };
  for (const auto& [start, seconds, first_bytes] : cases) {
    Outcome outcome;
    // Both cases use the same path, so the second has to wait for one request more than the first
    // left behind.
    const size_t asked = server.Requests("/slow").size();
    start(outcome);
    // Moving the clock before the bytes are in would let them arrive afterwards and restart the
    // download's silent minute.
    WaitUntil(
        [&] { return server.Requests("/slow").size() > asked && outcome.received >= first_bytes; });
    // One second short of the limit nothing may have been reported; the two seconds added next
    // lead one past it, to 31 and 61.
    Advance(seconds - 1);
    EXPECT_EQ(outcome.calls, 0);
    Advance(2);
    EXPECT_EQ(outcome.error, "Request timeout");
  }
}

TEST_F(PexaNetworkTest, IdentityHeadersDoNotFollowARedirectToAnotherHost) {
  // A server with an address of its own, so following the redirect means leaving the one the
  // identity was meant for.
  LoopbackServer other;
  other.On("/there", Reply{"arrived"});
  server.On("/away", Reply{.status = 302, .headers = {{"Location", other.Url("/there")}}});
  EXPECT_EQ(Get(server.Url("/away")).answer, "arrived");
  // Shows that the token was sent at first; without this the empty headers below would prove
  // nothing.
  EXPECT_EQ(server.Requests("/away").at(0).Header("x-f-token"), "secret-token");
  EXPECT_EQ(other.Requests("/there").at(0).Header("x-f-token"), "");
  EXPECT_EQ(other.Requests("/there").at(0).Header("x-f-uid"), "");
}

TEST_F(PexaNetworkTest, ASignedPostAddsToTheCallersMap) {
  // The map brings its own pexa_uid, which wins over the 42 of the context. The space and the plus
  // have to survive form encoding.
  Json params = {{"pexa_uid", "own"}, {"note", "a b+c"}};
  EXPECT_EQ(Post(server.Url("/echo"), params).answer, "POST");
  const StandIn::Request request = server.Requests("/echo").at(0);
  EXPECT_EQ(request.Header("content-type"), "application/x-www-form-urlencoded");
  // The caller's entries come first and the missing common ones after them. A space becomes %20
  // and a plus %2b, as a bare plus would be read as a space.
  EXPECT_THAT(request.body, HasSubstr("pexa_uid=own&note=a%20b%2bc&pexa_token=secret-token"));
  EXPECT_EQ(request.Param("note"), "a b+c");
  EXPECT_EQ(params["f_sign"], request.Param("f_sign"));
  const std::string timestamp = params["f_timestamp"];
  // Values again in the order of their names and before escaping, so note enters as "a b+c"
  // between the timestamp and the token.
  std::string signedText = "c 1&1.0.4&" + timestamp + "&a b+c&secret-token&own&2.3";
  signedText.insert(static_cast<size_t>(timestamp.back() - '0'), "K");
  EXPECT_EQ(params["f_sign"], PexaUtils::MD5(signedText));

  // Signed again, the map keeps its values and its old signature is signed along.
  const std::string first = params["f_sign"];
  Post(server.Url("/echo"), params);
  // The timestamp is kept like any value already in the map, so the new signature differs through
  // the old f_sign and not through the time.
  EXPECT_EQ(params["f_timestamp"], timestamp);
  EXPECT_NE(params["f_sign"], first);
  EXPECT_EQ(host.Logged("The 'f_sign' field already exists"), 1);
  EXPECT_EQ(host.Logged("secret-token"), 0);
}

TEST_F(PexaNetworkTest, APostThatCannotBePreparedFailsWithoutARequest) {
  // A default Json is null, not an empty object, so there is no map to which parameters could be
  // added.
  Json absent;
  EXPECT_TRUE(Post(server.Url("/echo"), absent).error);
  EXPECT_EQ(host.Logged("DoPost request param:null"), 1);
  EXPECT_EQ(host.Logged("Post reult exception:"), 1);
  Json unsigned_absent;
  // Unsigned, the same null needs no additions and goes out as an empty body.
  EXPECT_EQ(Post(server.Url("/echo"), unsigned_absent, false).answer, "POST");
  EXPECT_EQ(server.Requests("/echo").at(0).body, "");

  context.params["Pexa_App_Key"] = std::nullopt;
  Json params = Json::object();
  EXPECT_TRUE(Post(server.Url("/echo"), params).error);
  // The one request is the unsigned post; both signed attempts ended before reaching the server.
  EXPECT_EQ(server.Requests("/echo").size(), 1U);
}

// An address may come from a server: none of the requests reads a file through one, not even the
// record store that holds the login token.
TEST_F(PexaNetworkTest, OnlyWebAddressesAreRequested) {
  // Both files really exist, so a refusal cannot be mistaken for a file that was not found.
  const fs::path streaming = Testing::PutFile(host.info.streaming_assets_folder / "a.txt", "fine");
  const fs::path records = Testing::PutFile(DataFolder() / "PexaGameDB" / "pexaDB.db", "token");
  const std::string refused = "only http and https addresses are requested";
  // Covers a path with no scheme, a file address in either case and a scheme that is neither http
  // nor https.
  for (const std::string& url : {streaming.string(), "file://" + records.string(),
                                 "FILE://" + records.string(), std::string("ftp://127.0.0.1/")}) {
    Outcome outcome;
    network.DoGet(url, Answer(outcome), Error(outcome), false, true);
    Json params = Json::object();
    network.DoPost(url, params, Answer(outcome), Error(outcome), false, true);
    network.DoPostJson(url, "{}", Answer(outcome), Error(outcome));
    network.DoDownload(url, (DataFolder() / "copy").string(), nullptr, Answer(outcome),
                       Error(outcome));
    network.UploadFileBytes(url, ToBytes("x"), Answer(outcome), Error(outcome));
    // One report from each of the five request kinds. The error text is overwritten each time and
    // shows the last, while the unset answer shows that none succeeded.
    EXPECT_EQ(outcome.calls, 5) << url;  // at once
    EXPECT_EQ(outcome.error, refused) << url;
    EXPECT_EQ(outcome.answer, std::nullopt) << url;
  }
  EXPECT_FALSE(FileExists(DataFolder() / "copy"));
  EXPECT_EQ(Get(server.Url("/echo")).answer, "GET");
  // Swaps the first four letters for capitals: the scheme is compared without regard to case for
  // addresses that are let through as well.
  EXPECT_EQ(Get("HTTP" + server.Url("/echo").substr(4)).answer, "GET");
}

// The SDK's own reads of its files name them by path.
TEST_F(PexaNetworkTest, LocalFilesAreReadByPath) {
  const fs::path list = Testing::PutFile(host.info.streaming_assets_folder / "list.txt", "a|1");
  Outcome read;
  Outcome missing;
  network.DoReadLocalFile(list, Answer(read), Error(read));
  network.DoReadLocalFile(list.parent_path() / "none.txt", Answer(missing), Error(missing));
  // Two separate Outcomes, so the test does not depend on which read ends first.
  StepUntil([&] { return read.calls > 0 && missing.calls > 0; });
  EXPECT_EQ(read.answer, "a|1");
  EXPECT_EQ(missing.answer, std::nullopt);
  EXPECT_TRUE(missing.error);
}

TEST_F(PexaNetworkTest, AnAnswersSecretsAreMaskedInTheLog) {
  server.On("/login", Reply{R"({"data":{"login_token":"t0k3n","pwd":"p4ss"}})"});
  // Masking touches the log alone; the callback gets the token as the server sent it, or no login
  // could use it.
  EXPECT_THAT(Get(server.Url("/login")).answer.value_or(""), HasSubstr("t0k3n"));
  EXPECT_EQ(host.Logged("t0k3n"), 0);
  EXPECT_EQ(host.Logged("p4ss"), 0);
  // The name stays readable in the log and only the value is replaced, even for a field nested
  // under data.
  EXPECT_EQ(host.Logged(R"("login_token":"***")"), 1);
}

TEST_F(PexaNetworkTest, ADestroyedComponentEndsItsRequestsWithoutACallback) {
  server.On("/slow", Reply{.body = "never", .stall_after = 0});
  Outcome outcome;
  network.DoGet(server.Url("/slow"), Answer(outcome), Error(outcome), false, false);
  // The request has to be in flight when the component goes, or the test would only cover one that
  // never started.
  WaitUntil([&] { return !server.Requests("/slow").empty(); });
  const Engine::Weak<PexaNetwork> destroyed(network);
  network.DestroySelf();
  // Well past the 30 seconds of a GET, so a timeout left running would have reported by now.
  Advance(40);
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_FALSE(destroyed);
  // Instance() makes a new component; the fixture's reference still names the destroyed one and
  // must not be used from here on.
  EXPECT_TRUE(PexaNetwork::Instance().IsAlive());
}

TEST_F(PexaNetworkTest, AJsonPostSendsItsTextAndHeaders) {
  Outcome outcome;
  // The header value is a number and is sent as its text, "7".
  network.DoPostJson(server.Url("/echo"), {{"X-Game", 7}}, R"({"a":1})", Answer(outcome),
                     Error(outcome));
  StepUntil([&] { return outcome.calls > 0; });
  EXPECT_EQ(outcome.answer, "POST");
  StandIn::Request request = server.Requests("/echo").at(0);
  EXPECT_EQ(request.body, R"({"a":1})");
  EXPECT_EQ(request.Header("content-type"), "application/json;charset=utf-8");
  EXPECT_EQ(request.Header("x-game"), "7");
  // A JSON post carries the caller's headers only; the identity is not added.
  EXPECT_EQ(request.Header("x-f-uid"), "");

  Outcome typed;
  // A content type given by the caller replaces the default, whatever the case of its name.
  network.DoPostJson(server.Url("/echo"), {{"content-type", "text/plain"}}, "x", Answer(typed),
                     Error(typed));
  StepUntil([&] { return typed.calls > 0; });
  EXPECT_EQ(server.Requests("/echo").at(1).Header("content-type"), "text/plain");

  Outcome blank;
  network.DoPostJson(" ", "{}", Answer(blank), Error(blank));
  EXPECT_EQ(blank.error, "url is null");
  // Three JSON posts hide the loading view once in all, unlike a GET, which does so for each
  // request.
  EXPECT_EQ(context.hidden, 1);
}

TEST_F(PexaNetworkTest, ADownloadReplacesItsFileOnlyWhenItSucceeds) {
  server.On("/file", Reply{.body = "0123456789", .stall_after = 4});
  // Announces ten bytes and ends the connection after four, which must count as a failure and not
  // as a short file.
  server.On("/cut", Reply{.body = "0123456789", .cut_after = 4});
  // Neither folder exists yet, so the download has to create them.
  const std::string target = (DataFolder() / "new" / "folder" / "file").string();
  std::vector<std::pair<int64_t, int64_t>> progress;
  Outcome outcome;
  const auto download = [&](const std::string& url, const std::string& path) {
    outcome = {};
    network.DoDownload(
        url, path, [&](int64_t now, int64_t total) { progress.emplace_back(now, total); },
        Answer(outcome), Error(outcome));
  };
  download(server.Url("/file"), target);
  WaitUntil([&] { return !progress.empty(); });
  EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>(4, 10)));
  // Four bytes have been received, yet nothing stands under the final name until the body is
  // complete.
  EXPECT_FALSE(FileExists(target));
  server.ReleaseStalls();
  StepUntil([&] { return outcome.calls > 0; });
  EXPECT_EQ(outcome.answer, target);
  EXPECT_EQ(ReadFile(target), "0123456789");

  // The first path fails in transfer over a finished file. The second fails on disk, because its
  // parent is a regular file and cannot serve as a folder.
  for (const std::string& path : {target, target + "/under-a-file"}) {
    download(server.Url(path == target ? "/cut" : "/file"), path);
    StepUntil([&] { return outcome.calls > 0; });
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.error) << path;
  }
  // The cut download has neither shortened nor removed the file that was there.
  EXPECT_EQ(ReadFile(target), "0123456789");
  EXPECT_EQ(host.Logged("file download failed:"), 2);
}

TEST_F(PexaNetworkTest, AnUploadSendsTheRawBytesWithTheIdentityHeaders) {
  Outcome missing;
  network.UploadFile(server.Url("/echo"), (DataFolder() / "none").string(), Answer(missing),
                     Error(missing));
  EXPECT_EQ(missing.error, "file not exists");

  // The explicit length keeps the zero byte, at which a plain literal would end. The last byte is
  // not valid UTF-8, so treating the body as text would show.
  const std::string bytes("a\0b\xff", 4);
  const fs::path file = Testing::PutFile(DataFolder() / "voice.amr", bytes);
  Outcome outcome;
  network.UploadFile(server.Url("/echo"), file.string(), Answer(outcome), Error(outcome));
  StepUntil([&] { return outcome.calls > 0; });
  EXPECT_EQ(outcome.answer, "POST");
  // Stops the test here if the count is wrong, since the lines below index the list. It also shows
  // that the missing file sent nothing.
  ASSERT_EQ(server.Requests().size(), 1U);
  EXPECT_EQ(server.Requests().at(0).body, bytes);
  EXPECT_EQ(server.Requests().at(0).Header("x-f-uid"), "42");
}

TEST_F(PexaNetworkTest, ALocalFileIsHandedOverEscaped) {
  const fs::path file = Testing::PutFile(host.info.streaming_assets_folder / "t.txt", "a b中");
  std::vector<std::string> texts;
  network.DoGetLocalFileContent(file, [&](const std::string& text) { texts.push_back(text); });
  // A missing file still calls back, with an empty text, so a caller waiting for both gets both.
  network.DoGetLocalFileContent(host.info.streaming_assets_folder / "none",
                                [&](const std::string& text) { texts.push_back(text); });
  StepUntil([&] { return texts.size() == 2; });
  // The reads may finish in either order. The Chinese character is three bytes in UTF-8, each
  // escaped in lower-case hex.
  EXPECT_THAT(texts, ::testing::UnorderedElementsAre("a%20b%e4%b8%ad", ""));
}

}  // namespace
}  // namespace Pexa::PexaSpace
