-- Without a window no one types, so the game fills in the SDK's views itself, as a player would:
-- it finds their widgets with Engine.Find (the first visible object whose path ends so), sets
-- the texts and clicks the buttons. With a window, the player does this.
local demo = require("demo")
local flow = require("flow")
local lobby = require("lobby")

local robot = {}
local done = {}  -- by view: acted on while it has been showing

-- Where each view is photographed before the robot acts on it; nowhere when nil.
robot.shots = os.getenv("PEXA_SCREENSHOTS")

function robot.Photograph(name)
  if robot.shots then Engine.Screenshot(robot.shots .. "/" .. name .. ".png") end
end

-- While photographing, the robot lets each toast and spinner go before it acts, so that none
-- hides the view.
local function Busy()
  return robot.shots and (Engine.Find("PexaTipsView/Tips") or Engine.Find("PexaLoadingView"))
end

-- Photographs the screen once no toast or spinner covers it; the flow waits for that.
function robot.PhotographWhenClear(name)
  if not robot.shots then return end
  flow.Until(function() return not Busy() end, "the screen to clear")
  robot.Photograph(name)
end

-- Acts once on a view each time it shows: `act` runs when the object at `path` is visible.
local function Once(view, path, act)
  local found = Engine.Find(path)
  if not found then
    done[view] = nil
  elseif not done[view] then
    done[view] = true
    act()
  end
end

-- Called every frame.
function robot.Update()
  if Busy() then return end
  Once("login", "QV_Login_LoginBt", function()
    Engine.Find("QV_Login_AccountItem/Input").text = demo.phone
    Engine.Find("QV_Login_PwdItem/Input").text = demo.password
    robot.Photograph("login")
    Engine.Find("QV_Login_LoginBt"):Click()
  end)
  Once("real name", "PexaRealNameDialogView/Panel/SubmitBtn", function()
    Engine.Find("Panel/NameInput").text = demo.name
    Engine.Find("Panel/CardInput").text = demo.card
    robot.Photograph("real-name")
    Engine.Find("Panel/SubmitBtn"):Click()
  end)
  Once("payment", "bg/ConfirmBt", function()
    robot.Photograph("payment")
    Engine.Find("bg/ConfirmBt"):Click()
  end)
  if lobby.offered == "server" then
    lobby.offered = nil
    robot.Photograph("servers")
    Engine.Find("Card/Enter"):Click()
  elseif lobby.offered == "item" then
    lobby.offered = nil
    robot.Photograph("lobby")
    Engine.Find("Card/Buy"):Click()
  end
end

return robot
