// The config tables of the sample game, as a game's framework declares and imports them, and the
// script-facing `Player` table through which main.lua reaches them. Main thread.
#pragma once

#include <filesystem>

#include "app/lua/binder.h"

namespace Pexa::Player {

// Binds the global `Player`: `Player.headless`, whether the game runs without a window;
// `Player.ImportTables(folder)`, which imports every table file of the game found in the folder
// and gives how many it imported; `Player.ShopItem(id)`, a row of the shop table as a Lua table,
// or nil; and `Player.DecodeJson(text)`, the Lua value of a JSON text, as a game's own JSON library
// would give it.
void BindPlayer(lua_State* L, bool headless);

}  // namespace Pexa::Player
