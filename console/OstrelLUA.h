#pragma once

// The binding package "OstrelLUA": the console and cheat classes, the world
// clock, the game, the application and the game options made visible to the
// interpreter, with eight number constants.

struct lua_State;

// Opens the package in the state and answers 1. Opening it again finds the
// tags made and sets the same globals, functions and constants.
int tolua_OstrelLUA_open(lua_State* L);
