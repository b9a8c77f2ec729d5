#pragma once

// The script console: the interpreter with the game's package open in it,
// the start-up script, and the error hook that writes script errors, with a
// trace of the active functions, into the message window.

struct lua_State;

// Starts the script console; called by main after the application's init.
// Answers the start-up script's run result.
int InitLuaConsole();
// The interpreter's error method: "lua: " + the message, then the trace.
int OnLuaError(lua_State* L);
// The trace of the active functions, one line a level.
void LuaTraceback(lua_State* L);
