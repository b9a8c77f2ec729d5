// The program's entry: the crash guard first, then start-up, which never
// returns (the process ends inside the application's shutdown).

#include "app/CrashGuard.h"
#include "app/StartUp.h"

int main(int nArgs, char** ppArgs)
{
    InstallCrashGuard();
    RunProgram(nArgs, ppArgs);
}
