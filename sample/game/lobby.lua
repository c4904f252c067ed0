-- The game's own view, made from its template in resources/SampleGame/Lobby.json. The template
-- lists in its UIDataElement what the script needs, so binding fills a table with those widgets
-- by name, and the script never walks the view's tree.
local lobby = {}

local view = {}
local messages = {}

function lobby.Open()
  UIDataElement.TryBindToLuaTable(Engine.Instantiate("SampleGame/Lobby"), view)
  -- Buttons call Lua functions; the flow waits for these flags.
  view.Enter:OnClick(function()
    lobby.entered = true
    view.Enter.interactable = false
    view.Servers.interactable = false
  end)
  view.Buy:OnClick(function() lobby.buying = true end)
  lobby.SetProgress(0, "")
end

function lobby.SetStatus(text) view.Status.text = text end
function lobby.SetHint(text) view.Hint.text = text end
function lobby.SetAccount(text) view.Account.text = text end
function lobby.SetGems(count) view.Gems.text = tostring(count) end

-- Fills the bar to a fraction between 0 and 1 by moving its right anchor.
function lobby.SetProgress(fraction, text)
  view.Bar:SetAnchors(0, 0, math.max(0, math.min(1, fraction)), 1)
  view.BarText.text = text
end

-- The last two messages from the game servers.
function lobby.AddMessage(text)
  messages[#messages + 1] = text
  if #messages > 2 then table.remove(messages, 1) end
  view.Messages.text = table.concat(messages, "  ·  ")
end

-- Offers the servers in the drop-down; gives back the index the player chose, from 1.
function lobby.OfferServers(names)
  view.Servers.options = names
  view.Servers.value = 0
  view.Enter.interactable = true
end
function lobby.ChosenServer() return view.Servers.value + 1 end

function lobby.OfferItem(text)
  view.BuyText.text = text
  view.Buy.interactable = true
end
function lobby.EndBuying() view.Buy.interactable = false end

return lobby
