#include "console/LuaConsole.h"

void InitLuaConsole()
{
    // The console has no interpreter to start and no start-up script to run.
}
