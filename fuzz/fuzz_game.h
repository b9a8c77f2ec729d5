#pragma once

// The started application for the targets that run received packets against a
// game: a generated installation in a temporary folder, the game object with
// its schema, and the fixture area on screen, to which a second creature is
// added, so the area holds two creatures, a door and a container (and one
// object of each other kind). The area is loaded afresh before each input, so
// what one input changed or deleted does not carry into the next. Each input
// may be one of a session's players.

#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "app/install/install_writer.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/ostar1_area.h"
#include "creature/GameSprite.h"
#include "foundation/Folders.h"
#include "foundation/platform_fixture.h"
#include "fuzz/resource_scratch_index.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "messages/MessageWire.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "resource/ResMedia.h"
#include "ui/Menu.h"

namespace fuzz_game {

// The players of a session: 101 hosts in slot 0, 102 and 103 join.
constexpr int32_t kPlayers[6] = {101, 102, 103, 0, 0, 0};

inline void QuietLog(void*, int, SDL_LogPriority, const char*) {}

inline void Fail(const char* pszWhat)
{
    std::fprintf(stderr, "fuzz game: %s\n", pszWhat);
    std::abort();
}

inline void RunSql(const char* pszName, int32_t nType)
{
    CString strText;
    if (!DemandResourceText(pszName, nType, strText) || sql_execn(g_pDatabase, strText, strText.GetLength()) != 1)
        Fail(pszName);
}

// A clock that runs ten seconds a reading, and a sleep that does not.
inline uint32_t FastClock()
{
    static uint32_t s_nNow = 0;
    return s_nNow += 10000;
}
inline void NoSleep(uint32_t) {}

// The application, started once in the generated installation; kept for the
// whole run, its folder removed at exit.
inline COstrelMesoth& App()
{
    static COstrelMesoth* s_pApp = nullptr;
    if (s_pApp != nullptr)
        return *s_pApp;
    static CTempFolder s_dir;
    SDL_LogSetOutputFunction(QuietLog, nullptr);
    s_dir.MakeFolder("docs/" + std::string(g_pszProgramTitle));
    setenv("XDG_DOCUMENTS_DIR", (s_dir / "docs").c_str(), 1);
    // The installation is the current folder while the program starts (it
    // keeps the folder's path); then the fuzzer's own folder is again.
    char* pszFuzzerFolder = getcwd(nullptr, 0);
    if (!install_writer::WriteInstallation(s_dir / "install", "") || chdir((s_dir / "install").c_str()) != 0)
        Fail("no installation");
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, QuietDatabase);
    sql_exec(g_pDatabase, "CREATE TABLE cfunctions( name string, cfunction integer );");
    LoadOptions(g_pszSettingsFile);
    s_pApp = new COstrelMesoth(0, nullptr);
    s_pApp->Init();
    MenuCreateControlTables(g_pDatabase);
    MenuRegisterCFunctions();
    RunSql("schema", RES_TYPE_SQL);
    RunSql("VSRA", RES_TYPE_SQL);
    s_pApp->GetTlkTable().LoadOverrides();
    // The waits of a session time out at once rather than after minutes.
    CMultiplayerMessages::SetWaitClock(FastClock);
    CVisGame::SetTransitionClock(FastClock, NoSleep);
    CVisGame::SetSaveWaitClock(FastClock);
    if (pszFuzzerFolder == nullptr || chdir(pszFuzzerFolder) != 0)
        Fail("the fuzzer's folder is gone");
    free(pszFuzzerFolder);
    return *s_pApp;
}

// The fixture area with a second creature beside its first.
inline const area_writer::Bytes& AreaBytes()
{
    static const area_writer::Bytes s_bytes = [] {
        area_writer::Area area = area_fixture::MakeArea();
        cre_writer::Creature creature;
        creature.scriptName = "Wendle";
        area.creatures.push_back(cre_writer::Write(creature));
        area_writer::Bytes actor = area.records[area_writer::kActors][0];
        actor[0x20] = 140;  // a little beside the first
        area.records[area_writer::kActors].push_back(actor);
        return area_writer::Write(area);
    }();
    return s_bytes;
}

// Starts afresh: the session ends, the game is destroyed (its areas, and the
// object table with its serials, so the area's objects keep their ids from one
// input to the next), the settings are those of the start, then a session opens with this machine in nLocalSlot
// (0 the host; -1 none) and a fresh fixture area is shown in slot 0, its
// objects this machine's own.
inline CGameArea& ResetGame(int32_t nLocalSlot)
{
    COstrelMesoth& app = App();
    CVisGame& game = *app.GetObjectGame();
    CMultiplayerSettings& settings = game.GetMultiplayerSettings();
    static std::vector<uint8_t> s_settings;
    if (s_settings.empty())
        settings.Marshal(s_settings);
    app.GetNetwork().CloseSession(true);
    app.GetObjectMessageHandler().FlushQueue();
    game.DestroyGame(0, 0);
    game.SetGameLoaded(1);
    game.SetPaused(0);
    settings.Unmarshal(s_settings.data(), uint32_t(s_settings.size()));
    if (nLocalSlot >= 0) {
        app.GetNetwork().OpenLocalSession(kPlayers, 0, nLocalSlot);
        for (int i = 0; i < 6; i++)
            settings.SetListedId(i, kPlayers[i]);
    }
    auto* pArea = new CGameArea(0);
    CResRef name;
    name = "OSTAR1";
    pArea->SetResRef(name);
    if (!pArea->LoadFromData(AreaBytes().data(), uint32_t(AreaBytes().size())))
        Fail("the fixture area does not load");
    game.SetArea(0, pArea);
    game.SetVisibleArea(0);
    return *pArea;
}

// The ids of the area's creatures, doors and containers.
inline std::vector<int32_t> Targets(const CGameArea& area)
{
    std::vector<int32_t> ids;
    for (const auto& p : area.GetActors())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetDoors())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetContainers())
        ids.push_back(p->GetId());
    if (ids.size() < 4)
        Fail("the fixture area lacks its creatures, door or container");
    return ids;
}

// Appends the 8-byte reference by which other machines know the object.
inline void PutReference(std::vector<uint8_t>& out, int32_t nId)
{
    int32_t parts[2];
    CMessageWire::MakeReference(nId, parts[0], parts[1]);
    for (int32_t v : parts)
        for (int i = 0; i < 4; i++)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// The input after its first byte as a series of records: u8 head, u16 length
// n, n bytes; a last record that is cut short keeps what there is.
struct CRecord {
    uint8_t m_nHead;              // the record's own choices
    std::vector<uint8_t> m_bytes; // what follows its length
};
inline std::vector<CRecord> SplitRecords(const uint8_t* pData, size_t nSize)
{
    std::vector<CRecord> records;
    for (size_t at = 0; at + 3 <= nSize;) {
        size_t n = pData[at + 1] | size_t(pData[at + 2]) << 8;
        size_t nEnd = at + 3 + n < nSize ? at + 3 + n : nSize;
        records.push_back({pData[at], std::vector<uint8_t>(pData + at + 3, pData + nEnd)});
        at = nEnd;
    }
    return records;
}

}  // namespace fuzz_game
