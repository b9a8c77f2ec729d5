// Saving and loading a game must cost little more than moving its bytes:
// SaveGame and LoadGame of the starting game with its area loaded, beside
// the floor of that work, the same member bytes compressed at zlib level 9,
// written, flushed and renamed into place (and read back and inflated for
// the load). Target: each ratio at most 1.2.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "foundation/Folders.h"
#include "app/install/install_writer.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/Res.h"
#include "resource/ResMedia.h"
#include "resource/ResourceIndex.h"

namespace {

void Quiet(const char*, ...) {}

void ExecResource(const char* pszName)
{
    CString strText;
    if (DemandResourceText(pszName, RES_TYPE_SQL, strText))
        sql_execn(g_pDatabase, strText, strText.GetLength());
}

std::filesystem::path s_root;

// The application over the generated installation with the starting game
// and its start area loaded, started once.
CVisGame* StartGame()
{
    static CVisGame* s_pGame = nullptr;
    if (s_pGame != nullptr)
        return s_pGame;
    char szTemplate[] = "/var/tmp/ostrel-bench-XXXXXX";
    s_root = mkdtemp(szTemplate);
    std::filesystem::create_directories(s_root / "docs");
    setenv("XDG_DOCUMENTS_DIR", (s_root / "docs").c_str(), 1);
    if (getenv("DISPLAY") == nullptr && getenv("SDL_VIDEODRIVER") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!install_writer::WriteInstallation(s_root / "install", "") || chdir((s_root / "install").c_str()) != 0)
        return nullptr;
    OpenProgramDatabase(g_pszSettingsFile);
    char szProgram[] = "ostrel";
    char* args[] = {szProgram, nullptr};
    auto* pApp = new COstrelMesoth(1, args);  // never destroyed, as in the program
    pApp->Init();
    sql_setmessagecallback(g_pDatabase, Quiet);
    ExecResource("schema");
    ExecResource("VSRA");
    s_pGame = pApp->GetObjectGame();
    if (!s_pGame->LoadStartingGame(false, false) || s_pGame->LoadArea("OSTAR1", 0, 1, 0) == nullptr)
        return nullptr;
    s_pGame->SetSaveName("Bench");
    return s_pGame;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE* f = fopen(path.c_str(), "rb");
    if (f != nullptr) {
        bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
        fclose(f);
    }
    return bytes;
}

void WriteFlushRename(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::path temp = path.string() + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    fsync(fd);
    close(fd);
    rename(temp.c_str(), path.c_str());
}

// What a save moves: the game file and every container member's data.
struct CSaveBytes {
    std::vector<uint8_t> game;
    std::vector<std::vector<uint8_t>> members;
};

CSaveBytes SavedBytes(CVisGame* pGame)
{
    CSaveBytes bytes;
    pGame->SaveGame(false, false, false);
    std::filesystem::path folder = s_root / "docs" / g_pszProgramTitle / "save" / "Bench";
    bytes.game = ReadAll(folder / "OSTREL.gam");
    for (bool bRow = sql_query(g_pDatabase, "SELECT pRes FROM resources SEARCH override_id ?1;", 0) != 0; bRow;
         bRow = sql_query(g_pDatabase, nullptr) != 0) {
        auto* pRes = static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, sql_columnasint(g_pDatabase, 0)));
        if (pRes != nullptr && pRes->GetType() != RES_TYPE_GAM && pRes->GetData() != nullptr)
            bytes.members.emplace_back(pRes->GetData(), pRes->GetData() + pRes->GetSize());
    }
    return bytes;
}

void SaveGame(benchmark::State& state)
{
    CVisGame* pGame = StartGame();
    if (pGame == nullptr) {
        state.SkipWithError("no game");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pGame->SaveGame(false, false, false));
}
BENCHMARK(SaveGame)->Unit(benchmark::kMillisecond);

void LoadGame(benchmark::State& state)
{
    CVisGame* pGame = StartGame();
    if (pGame == nullptr || !pGame->SaveGame(false, false, false)) {
        state.SkipWithError("no game");
        return;
    }
    // The save holds the area in its container; nothing is rebuilt between
    // loads but what LoadGame itself tears down and builds.
    for (auto _ : state)
        benchmark::DoNotOptimize(pGame->LoadGame(false, false));
}
BENCHMARK(LoadGame)->Unit(benchmark::kMillisecond);

// The floor of a save: compress every member, write the two files, flush
// and rename them.
void SaveFloor(benchmark::State& state)
{
    CVisGame* pGame = StartGame();
    if (pGame == nullptr) {
        state.SkipWithError("no game");
        return;
    }
    CSaveBytes bytes = SavedBytes(pGame);
    std::filesystem::path folder = s_root / "floor";
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> container;
    for (auto _ : state) {
        container.assign(8, 0);
        for (const auto& member : bytes.members) {
            uLongf nPacked = compressBound(member.size());
            size_t nAt = container.size();
            container.resize(nAt + nPacked);
            compress2(container.data() + nAt, &nPacked, member.data(), member.size(), 9);
            container.resize(nAt + nPacked);
        }
        WriteFlushRename(folder / "OSTREL.GAM", bytes.game);
        WriteFlushRename(folder / "OSTREL.SAV", container);
    }
}
BENCHMARK(SaveFloor)->Unit(benchmark::kMillisecond);

// The floor of a load: read both files back and inflate every member.
void LoadFloor(benchmark::State& state)
{
    CVisGame* pGame = StartGame();
    if (pGame == nullptr) {
        state.SkipWithError("no game");
        return;
    }
    CSaveBytes bytes = SavedBytes(pGame);
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& member : bytes.members) {
        uLongf nPacked = compressBound(member.size());
        std::vector<uint8_t> out(nPacked);
        compress2(out.data(), &nPacked, member.data(), member.size(), 9);
        out.resize(nPacked);
        packed.push_back(out);
    }
    std::filesystem::path folder = s_root / "floor";
    std::filesystem::create_directories(folder);
    WriteFlushRename(folder / "OSTREL.GAM", bytes.game);
    std::vector<uint8_t> all;
    for (const auto& p : packed)
        all.insert(all.end(), p.begin(), p.end());
    WriteFlushRename(folder / "OSTREL.SAV", all);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAll(folder / "OSTREL.GAM"));
        std::vector<uint8_t> read = ReadAll(folder / "OSTREL.SAV");
        size_t nAt = 0;
        for (size_t i = 0; i < packed.size(); i++) {
            uLongf nSize = bytes.members[i].size();
            out.resize(nSize + 1);
            uncompress(out.data(), &nSize, read.data() + nAt, packed[i].size());
            nAt += packed[i].size();
        }
    }
}
BENCHMARK(LoadFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
