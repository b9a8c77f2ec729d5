// The application over the generated installation, started once per
// benchmark program and never destroyed, as in the program. The database's
// complaints about loading tables again are the same for every way measured
// and are not shown.
#pragma once

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "bench/bench_scratch.h"

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "app/install/install_writer.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"

namespace bench {

inline void Quiet(const char*, ...) {}

// Writes the generated installation into a new temporary folder (its
// shader sources from the folder given, none for "") and makes it the
// working folder, with the documents folder and, without a display, the
// offscreen video driver that a headless run needs. The temporary folder,
// or an empty path when the installation cannot be written or entered.
inline std::filesystem::path EnterInstallation(const char* pszGlslFolder)
{
    std::filesystem::path root = bench_scratch::MakeFolder("/tmp/ostrel-bench-XXXXXX");
    if (root.empty())
        return {};
    std::filesystem::create_directories(root / "docs");
    setenv("XDG_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
    if (getenv("DISPLAY") == nullptr && getenv("SDL_VIDEODRIVER") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!install_writer::WriteInstallation(root / "install", pszGlslFolder) || chdir((root / "install").c_str()) != 0)
        return {};
    return root;
}

// False when the installation cannot be written or entered. pfnAddFiles,
// when given, writes further files into the installation (the working
// folder) before the application indexes it.
inline bool StartApplication(void (*pfnAddFiles)() = nullptr)
{
    static bool s_bStarted = false;
    if (s_bStarted)
        return true;
    if (EnterInstallation("").empty())
        return false;
    if (pfnAddFiles != nullptr)
        pfnAddFiles();
    OpenProgramDatabase(g_pszSettingsFile);
    char szProgram[] = "ostrel";
    char* args[] = {szProgram, nullptr};
    auto* pApp = new COstrelMesoth(1, args);
    pApp->Init();
    sql_setmessagecallback(g_pDatabase, Quiet);
    s_bStarted = true;
    return true;
}

}  // namespace bench
