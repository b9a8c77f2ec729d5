#pragma once

// What the session settings ask of the screens: whether the store is on
// screen and taking it over for the local player when the player who had
// it leaves, and the launch of a client's game.

#include <cstdint>

namespace settings_screens {

bool IsStoreActive();
// The local player keeps the open store: the store screen is refreshed
// and the world screen lets the customer leave it.
void TakeOverStore();
// The player recorded at the world map, and the local player taking it
// over while the world map is on screen.
int32_t GetWorldMapPlayer();
void TakeOverWorldMap(int32_t nPlayerId);
// Whether the active screen lets a launch take the player away: not the
// load, character-generation, multiplayer or connection screen, nor the
// record screen while character generation borrows it.
bool CanLaunchFromActiveScreen();
// Unless the active screen keeps the player: game mode 4, and the
// multiplayer screen goes to its party set-up and is shown. When it is
// shown already in another state, it goes to the set-up.
void LaunchMultiplayerScreen();

}  // namespace settings_screens
