// Writes the small installation that `./build.sh run` starts the program in,
// and with --home a saved game in the user's home folder (the one that
// XDG_DOCUMENTS_DIR gives), for the load screen to show.
//
//   ostrel_make_install <installation folder> [<folder of .glsl files>] [--home]

#include <cstdio>
#include <cstring>

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "foundation/Folders.h"

int main(int nArgs, char** ppArgs)
{
    bool bHome = false;
    if (nArgs > 1 && strcmp(ppArgs[nArgs - 1], "--home") == 0) {
        bHome = true;
        nArgs--;
    }
    if (nArgs < 2) {
        fprintf(stderr, "usage: %s <installation folder> [<folder of .glsl files>] [--home]\n", ppArgs[0]);
        return 2;
    }
    const std::filesystem::path root = ppArgs[1];
    if (!install_writer::WriteInstallation(root, nArgs > 2 ? ppArgs[2] : "") ||
        !install_writer::WriteGroundLayout(root / "override"))
        return 1;
    if (bHome && !load_resources::WriteHomeSave(static_cast<const char*>(GetHomeFolder())))
        return 1;
    return 0;
}
