-- The game's flow as one coroutine: each step waits for what it needs without blocking the frame.
-- main.lua resumes the coroutine once a frame; a step that waits too long fails with its name.
local flow = {now = 0}

local current   -- the coroutine, while the flow runs
local failure   -- the message of the step that failed

-- How long any one wait may take, in milliseconds.
local kPatience = 60000

-- Starts the flow: `steps` is a function that calls flow.Step for each step in turn.
function flow.Start(steps)
  current = coroutine.create(function()
    local ok, message = pcall(steps)
    if not ok then failure = message end
  end)
end

-- Runs the flow up to its next wait. Gives false once it has ended, and the failure if any.
function flow.Resume(now)
  flow.now = now
  if not current then return false, failure end
  local ok, message = coroutine.resume(current)
  if not ok then failure = message end
  if coroutine.status(current) == "dead" then
    current = nil
    return false, failure
  end
  return true
end

-- Runs one step and prints one line for it: what the step returns, or why it failed.
function flow.Step(name, action)
  local ok, result = pcall(action)
  if not ok then
    local message = tostring(result):gsub("^[^:]*:%d+: ", "")
    error(name .. ": " .. message, 0)
  end
  print(string.format("[ok] %-18s %s", name, result or ""))
end

-- Waits, a frame at a time, until `ready()` gives a value, and gives it. `what` names the wait in
-- the error when it takes too long.
function flow.Until(ready, what)
  local deadline = flow.now + kPatience
  while true do
    local value = ready()
    if value then return value end
    if flow.now > deadline then error("gave up waiting for " .. what, 0) end
    coroutine.yield()
  end
end

-- Waits for the number of frames given.
function flow.Frames(count)
  for _ = 1, count do coroutine.yield() end
end

return flow
