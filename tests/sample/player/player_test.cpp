// Runs the player program on game folders written here, against a stand-in of the SDK's web
// services on loopback.
#include <csignal>
#include <cstdlib>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "base/files.h"
#include "base/json.h"
#include "services/game_server.h"
#include "services/loopback_server.h"
#include "support/temporary_folder.h"

namespace Pexa::Testing {
namespace {

using ::testing::HasSubstr;

// What one run of the player left behind. The status stays -1 unless the command exited normally.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Each test gets its own folder and web server. A test writes a game, runs the player as a
// separate process and judges it by exit status, output and the requests the servers recorded.
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    // Every service path is simply its key after a slash, all on the loopback server, so no run
    // needs an outside host.
    Json urls = {{"host", server.Url()}};
    for (const char* key :
         {"dynamic_update_url", "login_three_url", "auto_login_url", "notice_list_url",
          "server_list_url", "server_url", "login_server_url", "goods_list_url", "create_order_url",
          "payback_url", "get_user_role_info_url", "report_user_role_info_url",
          "report_user_login_url", "get_lately_login_url", "channel_extra_url"}) {
      urls[key] = std::string("/") + key;
    }
    // The start-up request that every successful run needs. A test can make start-up fail by
    // pointing the domain at a path without a reply.
    server.On("/api/p1/init/o_system/android",
              StandIn::Reply{ToJsonText(Json{{"status", 1},
                                             {"msg", "ok"},
                                             {"data",
                                              {{"urls", Json::array({urls})},
                                               {"channel_id", "9"},
                                               {"extra", {{"query", "from=test"}}}}}})});
  }

  fs::path Game() const { return folder.Path() / "game"; }

  // Writes only these two files, so a test can play several games in a row while its other
  // resources stay in place.
  void WriteGame(std::string_view main_lua, const Json& launch) {
    PutFile(Game() / "main.lua", main_lua);
    PutFile(Game() / "launch.json", ToJsonText(launch));
  }

  // Settings for a start-up that succeeds: the SDK's domain is the loopback server that answers
  // the init request.
  Json Launch() const {
    return {{"app", {{"name", "Sample"}, {"version", "1.0.0"}}},
            {"SDKConfig", {{"domain", server.Url()}, {"channelId", "1"}}}};
  }

  // Runs the player through a shell and waits for its end, so the output files are complete and
  // the servers' records final on return. The arguments are not quoted; paths in them must hold no
  // spaces.
  Outcome Play(const std::string& arguments) {
    const fs::path out = folder.Path() / "out.txt";
    const fs::path err = folder.Path() / "err.txt";
    const std::string command =
        std::string(PEXA_PLAYER) + " " + arguments + " >" + out.string() + " 2>" + err.string();
    const int raw = std::system(command.c_str());
    Outcome outcome;
    // system gives a wait status, not the exit code: on Linux an exit with 7 arrives as 7 * 256 =
    // 1792, and WEXITSTATUS takes the 7 out.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = FileExists(out) ? ReadFile(out) : "";
    outcome.err = FileExists(err) ? ReadFile(err) : "";
    return outcome;
  }

  // The data folder lies beside the game folder, so it is kept between the runs of one test. At
  // 200 frames a second, the frame limits in the scripts below amount to a few seconds.
  std::string Headless() const {
    return Game().string() + " --headless --fps 200 --data " + (folder.Path() / "data").string();
  }

  TemporaryFolder folder;
  StandIn::LoopbackServer server;
};

// Prints at each stage, so the output shows the order: the file itself, GameInit, GameStart, then
// updates. It quits with 7, which differs from the 0, 1 and 2 that other endings in these tests
// give. Printing math.type(time) and the scale shows that Lua gets an integer time and a float
// scale.
constexpr std::string_view kCountingGame = R"(
print("loaded")
local game = {frames = 0}
function game:GameInit() print("init") end
function game:GameStart() print("start") end
function game:GameUpdate(time, unscaled, scale)
  self.frames = self.frames + 1
  if self.frames == 3 then
    print("updates", math.type(time), scale)
    Engine.Quit(7)
  end
end
return game
)";

TEST_F(PlayerTest, RunsTheStartUpThenTheScriptUntilItQuits) {
  WriteGame(kCountingGame, Launch());
  const Outcome outcome = Play(Headless());
  EXPECT_EQ(outcome.status, 7) << outcome.err;
  EXPECT_EQ(outcome.out, "loaded\ninit\nstart\nupdates\tinteger\t1.0\n");
  EXPECT_THAT(outcome.err, HasSubstr("WechatGameApp.Init"));
  // Start-up asks for its settings once, however many frames follow.
  EXPECT_EQ(server.Requests("/api/p1/init/o_system/android").size(), 1u);
}

// Opens a link over TCP and, once it is ready, one over WebSocket (the registry drops links that
// are still connecting when it opens another); sends a frame on each and quits when both have come
// back.
constexpr std::string_view kLinkGame = R"(
local game = {{frames = 0, echoes = 0}}
function game:GameStart()
  SdkInterface.Instance:SetLuaCallBack(self, function(owner, code, data) print("sdk", code) end)
  Connect.CreatorConnect = function(host, port)
    if port == {tcp} then return ProxyTcpSocket(host, port) end
    return ProxyWebSocket(host, port, false)
  end
  DataAccess.ReceiveSendHandler = function(cmd, number, bytes, sign)
    if cmd == 0 then
      DataAccess.AccessByLua(7, ErlConnect.SerialNumber, "hello " .. sign, sign)
      if sign == 1 then game.Open(2, {ws}) end
    elseif cmd == 7 then
      print(bytes)
      game.echoes = game.echoes + 1
      if game.echoes == 2 then Engine.Quit(0) end
    end
  end
  ConnectManager.manager():init()
  game.Open(1, {tcp})
end
function game.Open(sign, port)
  local link = ErlConnectFactory.GetInstance():openConnect("127.0.0.1", port)
  link.ConnetSign = sign
  link:OpenConnet(0)
end
function game:GameUpdate(time)
  ConnectManager.manager():Update(time / 1000)
  self.frames = self.frames + 1
  if self.frames > 2000 then Engine.Quit(3) end
end
return game
)";

// Command 0 tells the script that a link is ready; it answers with command 7 and "hello" plus the
// link's sign, and the server's echo is printed. The second echo quits with 0. If one never comes,
// the script quits with 3 after 2000 frames, about ten seconds at 200 a second.
TEST_F(PlayerTest, AScriptExchangesFramesOverTcpAndWebSocket) {
  // Both servers must exist before the script is written, since their ports are formatted into it.
  // Formatting is also why the script doubles its Lua braces.
  StandIn::GameServer tcp{{.transport = StandIn::GameServer::Transport::Tcp}};
  StandIn::GameServer ws{{.transport = StandIn::GameServer::Transport::WebSocket}};
  WriteGame(fmt::format(kLinkGame, fmt::arg("tcp", tcp.Port()), fmt::arg("ws", ws.Port())),
            Launch());
  const Outcome outcome = Play(Headless());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Substrings, not the whole output: the echo of the first link may arrive before or after the
  // second link is ready.
  EXPECT_THAT(outcome.out, HasSubstr("sdk\t50\n"));
  EXPECT_THAT(outcome.out, HasSubstr("hello 1\n"));
  EXPECT_THAT(outcome.out, HasSubstr("hello 2\n"));
  EXPECT_EQ(tcp.Requests().size(), 1u);
  EXPECT_EQ(ws.Requests().size(), 1u);
}

// Headless, the player still draws for screenshots, and its script imports the game's tables.
constexpr std::string_view kShotGame = R"(
local game = {}
function game:GameStart()
  print(Player.headless, Player.ImportTables(folder))
  local item = Player.ShopItem(1)
  print(item.name, item.goodsId, item.gems, Player.ShopItem(2))
  Engine.Screenshot(folder .. "/shots/start.png")
  Engine.Quit(0)
end
return game
)";

TEST_F(PlayerTest, HeadlessTheScriptTakesScreenshotsAndImportsTheGamesTables) {
  WriteGame(kShotGame, Launch());
  // The rows are types, captions, field names and then data. The one item has an empty
  // description, and asking for item 2 must give nil.
  PutFile(Game() / "tables" / "ShopItemConfig.txt",
          "long\tstring\tstring\tstring\tint\r\n编号\t描述\t名称\t商品\t钻石\r\n"
          "id\tdescribe\tname\tgoodsId\tgems\r\n1\t\t一袋钻石\tg1\t60\r\n");
  const std::string folder = (Game() / "tables").string();
  // Replaces the main.lua just written with one that first declares folder, the local that the
  // script uses but does not define itself.
  PutFile(Game() / "main.lua", "local folder = '" + folder + "'\n" + std::string(kShotGame));
  const Outcome outcome = Play(Headless());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "true\t1\n一袋钻石\tg1\t60\tnil\n");
  // A PNG file starts with one non-text byte and then "PNG", hence the offset of 1. The script
  // quits straight after asking for the screenshot, so the file has to be written before the
  // player ends.
  EXPECT_EQ(ReadFile(Game() / "tables" / "shots" / "start.png").substr(1, 3), "PNG");
}

// Raises two errors. The first passes through DispatchEvent into the script's own pcall and is
// printed; the second comes from the SDK callback, outside any pcall. Were that one swallowed, the
// script would quit with 3 after 1000 frames, and the test would see 3 instead of 1.
constexpr std::string_view kCallbackErrorGame = R"(
local game = {frames = 0}
function game:GameStart()
  local bus = QVEvent()
  bus:AddEvent(1, function() error("caught") end)
  local ok, message = pcall(bus.DispatchEvent, bus, 1)
  print(ok, message:match("caught"))
  SdkInterface.Instance:SetLuaCallBack(self, function(owner, code)
    if code == 701 then error("callback broke") end
  end)
  SdkInterface.Instance:CallSdkInterface("GetDeviceInfo")
end
function game:GameUpdate()
  self.frames = self.frames + 1
  if self.frames > 1000 then Engine.Quit(3) end
end
return game
)";

TEST_F(PlayerTest, ScriptErrorsAndAFailedStartUpEndWithOne) {
  WriteGame("return {GameStart = function() error('broken') end}", Launch());
  Outcome outcome = Play(Headless());
  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.err, HasSubstr("broken"));

  // No reply is set for this path, so start-up fails. The counting game prints "loaded" as soon as
  // its file runs, so the empty output checked below shows that the script was not even loaded.
  WriteGame(kCountingGame, Json{{"SDKConfig", {{"domain", server.Url("/nothing")}}}});
  outcome = Play(Headless());
  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.err, HasSubstr("WechatGameApp.InitSdk error"));
  EXPECT_EQ(outcome.out, "");

  // An error that a script catches goes on; one raised in a callback that the SDK calls later,
  // and that no script can catch, ends the player.
  WriteGame(kCallbackErrorGame, Launch());
  outcome = Play(Headless());
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("false\tcaught"));
  EXPECT_THAT(outcome.err, HasSubstr("callback broke"));
}

// Scripts that meet C++ with tables whose metamethods raise: the player ends with 1 and the
// script's own message, never with an abort.
TEST_F(PlayerTest, HostileScriptsEndWithOneAndTheirMessage) {
  // For the case that binds a view: its single element, Title, is the field that the strict table
  // refuses.
  PutFile(Game() / "resources" / "Views" / "Hud.json",
          R"({"components": {"UIDataElement": {"elements": [{"name": "Title", "path": ""}]}}})");
  struct Case {
    const char* main_lua;
    const char* message;
  };
  const Case cases[] = {
      // The environment is a strict table, and GameInit is missing.
      {R"(return setmetatable({}, {__index = function(_, key) error("strict env: " .. key) end}))",
       "strict env: GameInit"},
      // The SDK's listener is a strict table without OnResult.
      {R"(
        SdkInterface.Instance:CallSdkInterface("SetListener", setmetatable({}, {
          __index = function(_, key) error("strict listener: " .. key) end}))
        SdkInterface.Instance:CallSdkInterface("GetBatteryInfo")
        return {}
      )",
       "strict listener: OnResult"},
      // Binding a view into a strict table fails, and the script raises what it caught.
      {R"(
        local strict = setmetatable({}, {__newindex = function(_, key)
          error("no new field " .. key, 2) end})
        local ok, message = pcall(UIDataElement.TryBindToLuaTable, Engine.Instantiate("Views/Hud"),
                                  strict)
        error(message)
      )",
       "no new field Title"},
      // An error whose value cannot be told as text.
      {R"(return {GameStart = function()
            error(setmetatable({}, {__tostring = function() error("again") end}))
          end})",
       "(a table whose __tostring fails)"},
  };
  for (const Case& test : cases) {
    WriteGame(test.main_lua, Launch());
    const Outcome outcome = Play(Headless());
    // Comparing with exactly 1 also tells a reported error from an abort, which would show up as a
    // signal's status.
    EXPECT_EQ(outcome.status, 1) << test.main_lua << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr(test.message)) << test.main_lua;
  }
}

// SIGTERM, or Ctrl-C's SIGINT, ends the game between two frames, with the shell's status for it.
// The script signals its own process once it has started.
constexpr std::string_view kSignalledGame = R"(
local game = {}
function game:GameStart()
  local pid = io.open("/proc/self/stat"):read("n")
  print("started")
  io.stdout:flush()
  os.execute("kill -TERM " .. pid)
end
return game
)";

// The script has no update and never quits, so only the signal can end it. os.execute waits for
// kill, so the signal is sent while GameStart is still running.
TEST_F(PlayerTest, AStopSignalEndsTheGameBetweenFrames) {
  WriteGame(kSignalledGame, Launch());
  const Outcome outcome = Play(Headless());
  // SIGTERM is 15, so the status is 143.
  EXPECT_EQ(outcome.status, 128 + SIGTERM) << outcome.err;
  EXPECT_EQ(outcome.out, "started\n");
}

// The steps build on each other: the first runs have no main.lua, then it is added and stays, so
// that the later runs fail on the launch settings instead.
TEST_F(PlayerTest, BadArgumentsAndUnreadableGamesEndWithTwo) {
  EXPECT_EQ(Play("").status, 2);
  EXPECT_EQ(Play(Headless() + " --fps none").status, 2);
  EXPECT_EQ(Play(Headless()).status, 2);  // no main.lua yet
  PutFile(Game() / "main.lua", "return {}");
  PutFile(Game() / "launch.json", "{not json");
  EXPECT_EQ(Play(Headless()).status, 2);
  PutFile(Game() / "launch.json", R"({"NoSuchConfig": {}})");
  // Valid JSON with an unknown section is refused too, and the message names the section.
  EXPECT_THAT(Play(Headless()).err, HasSubstr("NoSuchConfig"));
  EXPECT_EQ(Play(Headless() + " --launch " + (folder.Path() / "missing.json").string()).status, 2);
}

}  // namespace
}  // namespace Pexa::Testing
