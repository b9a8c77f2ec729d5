// Writes the small installation that `./build.sh run` starts the program in.
//
//   ostrel_make_install <installation folder> [<folder of .glsl files>]

#include <cstdio>

#include "app/install/install_writer.h"

int main(int nArgs, char** ppArgs)
{
    if (nArgs < 2) {
        fprintf(stderr, "usage: %s <installation folder> [<folder of .glsl files>]\n", ppArgs[0]);
        return 2;
    }
    const std::filesystem::path root = ppArgs[1];
    return install_writer::WriteInstallation(root, nArgs > 2 ? ppArgs[2] : "") &&
                   install_writer::WriteGroundLayout(root / "override")
               ? 0
               : 1;
}
