-- The game-server connection. A link runs over a socket that Connect.CreatorConnect makes for an
-- address; the sample's TCP server and WebSocket server sit on different ports, so the port picks
-- the kind. Every frame that arrives on any link reaches DataAccess.ReceiveSendHandler with the
-- sign of its link. Command 0 means the link is certified and ready.
local flow = require("flow")

local link = {}

local kEnter = 1    -- the request: "enter", with the player's name
local kWelcome = 2  -- its answer
local ready = {}    -- by link sign: certified
local answers = {}  -- by link sign: the welcome text
local webSocketPort

-- Called once; the sockets are made only when a link opens.
function link.Init()
  Connect.CreatorConnect = function(host, port)
    if port == webSocketPort then return ProxyWebSocket(host, port, false) end
    return ProxyTcpSocket(host, port)
  end
  DataAccess.ReceiveSendHandler = function(cmd, number, bytes, sign)
    if cmd == 0 then ready[sign] = true end
    if cmd == kWelcome then answers[sign] = bytes end
  end
  ConnectManager.manager():init()
end

-- Pumps the links; main.lua calls it every frame with the time in seconds.
function link.Update(seconds) ConnectManager.manager():Update(seconds) end

-- Opens a link, sends "enter" once it is ready and gives the server's answer. Only one link
-- connects at a time: the registry drops a link that is still connecting when another opens.
function link.Enter(sign, host, port, name, isWebSocket)
  if isWebSocket then webSocketPort = port end
  local connection = ErlConnectFactory.GetInstance():openConnect(host, port)
  connection.ConnetSign = sign
  connection:OpenConnet(0)
  flow.Until(function() return ready[sign] end, "the link to " .. host .. ":" .. port)
  DataAccess.AccessByLua(kEnter, ErlConnect.SerialNumber, name, sign)
  return flow.Until(function() return answers[sign] end, "the answer on " .. host .. ":" .. port)
end

return link
