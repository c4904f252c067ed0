-- Every result of the SDK comes back as a code with a text. This module keeps them in arrival
-- order, so that the flow can call an operation and then wait for its answer.
local flow = require("flow")

local sdk = {}
local results = {}  -- {code = ..., data = ...}, oldest first

-- Takes the results that no one-shot callback claimed.
function sdk.Listen(owner)
  SdkInterface.Instance:SetLuaCallBack(owner, function(_, code, data)
    results[#results + 1] = {code = code, data = data}
  end)
end

-- A callback for SDKProxy's one-shot table that records its result under `code`.
function sdk.Record(code)
  return function(data) results[#results + 1] = {code = code, data = data} end
end

-- Calls an operation of the SDK by its name, as CallSdkInterface does.
function sdk.Call(name, ...)
  SdkInterface.Instance:CallSdkInterface(name, ...)
end

-- Waits for the first result whose code is `success` or `failure`, and removes it. Gives the
-- success's text; the failure's text becomes the step's error. `onOther` sees each result that
-- arrives in between with another code, such as progress.
function sdk.Await(success, failure, onOther)
  local found = flow.Until(function()
    while #results > 0 do
      local result = table.remove(results, 1)
      if result.code == success or result.code == failure then return result end
      if onOther then onOther(result.code, result.data) end
    end
  end, "result " .. success)
  if found.code == failure then error("the SDK answered " .. failure .. ": " .. found.data, 0) end
  return found.data
end

return sdk
