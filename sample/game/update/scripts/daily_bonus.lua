-- Delivered by the hot update, not shipped with the game: the content server can change what the
-- daily bonus gives without a new release. The game loads it from the hot-update folder.
local bonus = {}

-- The gems given for a day of play in a row: ten, and five more each day, up to fifty.
function bonus.GemsForDay(day)
  return math.min(10 + (day - 1) * 5, 50)
end

return bonus
