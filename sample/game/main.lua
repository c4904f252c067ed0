-- The Pexa sample game: a tour of what a game does with the framework, in the order a player
-- meets it. pexa-player runs the start-up (launch settings, SDK initialisation), then this file;
-- the table it returns is the game's script environment, whose methods the player calls: once
-- GameInit and GameStart, then GameUpdate every frame.
--
-- Each step below waits for what it needs (a result of the SDK, a view, a frame from the game
-- server) without blocking the frame: flow.lua runs the steps as one coroutine. Headless, the
-- game also fills in the SDK's views itself (robot.lua), prints one line per step, and quits with
-- 0, or with 3 after a line that names the step that failed.
local demo = require("demo")
local flow = require("flow")
local link = require("link")
local lobby = require("lobby")
local robot = require("robot")
local sdk = require("sdk")

local game = {}
local kFailed = 3

-- 1. The hot update: ask the content server what is new, then fetch it, with a progress bar.
-- SDKProxy registers one-shot callbacks for the codes of each stage; sdk.Record turns them into
-- results that the flow awaits like any other.
local function HotUpdate()
  SDKProxy.GetHotUpdate(sdk.Record(1001), sdk.Record(1002), sdk.Record(1003), sdk.Record(1111))
  local info = Player.DecodeJson(sdk.Await(1001, 1002))
  lobby.SetStatus("正在更新资源…")
  SDKProxy.StartHot(sdk.Record(1101), sdk.Record(1102), sdk.Record(1103))
  sdk.Await(1101, 1103, function(code, data)
    if code ~= 1102 then return end
    local progress = Player.DecodeJson(data)
    local fraction = progress.totalSize > 0 and progress.downloadSize / progress.totalSize or 1
    lobby.SetProgress(fraction, string.format("%d / %d 个文件  %d / %d 字节",
      progress.downloadCount, progress.totalCount, progress.downloadSize, progress.totalSize))
    robot.Photograph("hot-update")
  end)
  lobby.SetProgress(1, "资源已是最新")
  if info.totalCount == 0 then return "nothing new to download" end
  return string.format("%d files, %d bytes", info.totalCount, info.totalSize)
end

-- 2. What the update delivered: a config table, which the game's framework imports, and a
-- script, which runs from the hot-update folder (as source text only).
local function UseTheUpdate()
  local folder = SDKProxy.GetHotCacheDir()
  if Player.ImportTables(folder .. "tables") ~= 1 then error("no shop table arrived", 0) end
  game.item = Player.ShopItem(1)
  local bonus = assert(loadfile(folder .. "scripts/daily_bonus.lua", "t"))()
  game.gems = bonus.GemsForDay(3)
  lobby.SetGems(game.gems)
  return string.format("shop item \"%s\", daily bonus %d gems", game.item.name, game.gems)
end

-- 3. The login: the fallback channel opens the account view, and the account needs the
-- real-name check before the SDK answers 111 with the user.
local function Login()
  lobby.SetStatus("请登录")
  if not Player.headless then
    print(string.format("Log in with the demo account %s, password %s; for the real-name check "
      .. "type %s and %s.", demo.phone, demo.password, demo.name, demo.card))
    lobby.SetHint(string.format("演示账号 %s  密码 %s  ·  实名 %s %s",
      demo.phone, demo.password, demo.name, demo.card))
  end
  sdk.Call("LoginChannel")
  local user = Player.DecodeJson(sdk.Await(111, 112))
  lobby.SetHint("")
  lobby.SetAccount(user.pexa_uid)
  if game.sawRealName then return "user " .. user.pexa_uid .. ", after the real-name check" end
  return "user " .. user.pexa_uid
end

-- 4. The servers: the list comes from the SDK, the player picks one, and the SDK's game login
-- gives the address of the game server's WebSocket.
local function PickServer()
  sdk.Call("GetServerList", false)
  local list = Player.DecodeJson(sdk.Await(1201, 1202))
  local names = {}
  for i, server in ipairs(list.server_list) do names[i] = server.name end
  lobby.SetStatus("请选择服务器")
  lobby.OfferServers(names)
  lobby.offered = "server"
  flow.Until(function() return lobby.entered end, "the player to enter")
  game.server = list.server_list[lobby.ChosenServer()]
  sdk.Call("LoginServer", game.server.server_id)
  local ticket = Player.DecodeJson(sdk.Await(1401, 1402))
  game.wsHost, game.wsPort = ticket.game_login_url:match("^wss?://([^:/]+):(%d+)")
  game.wsPort = math.tointeger(game.wsPort)
  return game.server.name
end

-- 5. The game server, over TCP and then over WebSocket.
local function TalkOverTcp()
  local answer = link.Enter(1, game.server.tcp_host, game.server.tcp_port, demo.name, false)
  lobby.AddMessage("TCP: " .. answer)
  return answer
end

local function TalkOverWebSocket()
  local answer = link.Enter(2, game.wsHost, game.wsPort, demo.name, true)
  lobby.AddMessage("WebSocket: " .. answer)
  return answer
end

-- 6. A purchase: the goods come from the SDK; the shop table says what the game gives for them.
local function Buy()
  sdk.Call("GetProductList", "zh-CN")
  local goods = Player.DecodeJson(sdk.Await(1501, 1502))
  local product
  for _, each in ipairs(goods.product_list or goods) do
    if each.id == game.item.goodsId then product = each end
  end
  if not product then error("the goods list has no " .. game.item.goodsId, 0) end
  lobby.SetStatus("欢迎来到 " .. game.server.name)
  lobby.OfferItem(string.format("购买%s ¥%d", game.item.name, product.price // 100))
  lobby.offered = "item"
  flow.Until(function() return lobby.buying end, "the player to buy")
  local pay = PexaPayInfo()
  pay.Id = product.id
  pay.CpOrderId = "sample-" .. os.time()
  pay.CpExtra = ""
  pay.RoleInfo = PexaRoleInfo()
  pay.RoleInfo.RoleId = "r1"
  pay.RoleInfo.RoleName = demo.name
  pay.RoleInfo.ServerId = game.server.server_id
  sdk.Call("Pay", pay)
  sdk.Await(121, 122)
  lobby.EndBuying()
  game.gems = game.gems + game.item.gems
  lobby.SetGems(game.gems)
  lobby.SetStatus("购买成功！")
  return string.format("%s for ¥%d, now %d gems", product.name, product.price // 100, game.gems)
end

local function Play()
  flow.Step("start-up", function() return "the SDK is ready" end)
  flow.Step("hot update", HotUpdate)
  flow.Step("update content", UseTheUpdate)
  flow.Step("login", Login)
  flow.Step("server", PickServer)
  flow.Step("TCP", TalkOverTcp)
  flow.Step("WebSocket", TalkOverWebSocket)
  flow.Step("payment", Buy)
  robot.PhotographWhenClear("done")
end

function game:GameStart()
  sdk.Listen(self)
  link.Init()
  lobby.Open()
  flow.Start(Play)
end

function game:GameUpdate(time)
  link.Update(time / 1000)
  game.sawRealName = game.sawRealName or Engine.Find("PexaRealNameDialogView/Panel") ~= nil
  if Player.headless then robot.Update() end
  local running, failure = flow.Resume(time)
  if running or self.ended then return end
  self.ended = true
  if failure then
    print("[failed] " .. failure)
    Engine.Quit(kFailed)
  elseif Player.headless then
    print("The sample ran to its end.")
    Engine.Quit(0)
  else
    print("The sample ran to its end; close the window to quit.")
  end
end

return game
