#pragma once

// The script console: the interpreter, its bindings to the game and the
// start-up script.

// Starts the script console; called by main after the application's init.
void InitLuaConsole();
