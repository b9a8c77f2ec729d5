// Saving and loading a game through real save folders: the round trip, the
// whole-folder replacement, refused names, loads without a usable game file,
// a disk limit and kills in the middle of a save, the session's wait for
// every player, and the save check's refusals in their order.
#include "built_game_fixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "game/SaveFolderSwap.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/SaveGame.h"
#include "screens/ScreenChapter.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameScriptRunner.h"
#include "sdl_log_lines.h"

namespace {

class SaveGameTest : public BuiltGameTest {
protected:
    void SetUp() override
    {
        BuiltGameTest::SetUp();
        m_pGame->InitNewGameState();
    }

    // Saves the running game, its clock at nTime, under the name.
    bool SaveAt(const char* pszName, uint32_t nTime)
    {
        m_pGame->SetSaveName(pszName);
        m_pGame->GetWorldTimer().SetGameTime(nTime);
        return m_pGame->SaveGame(false, false, false);
    }

    bool Load(const char* pszName)
    {
        m_pGame->SetSaveName(pszName);
        return m_pGame->LoadGame(false, false);
    }

    bool Exists(const std::string& rel) const
    {
        struct stat st;
        return stat(Home(rel).c_str(), &st) == 0;
    }

    static int CountScriptRunners()
    {
        int n = 0;
        for (int32_t nId = 0; nId < 0x8000; nId++) {
            CGameObject* pObject;
            if (CObjectTable::GetObject(nId, pObject) == 0 && dynamic_cast<CGameScriptRunner*>(pObject) != nullptr)
                n++;
        }
        return n;
    }
};

TEST_F(SaveGameTest, SavedGameLoadsBackWithItsAreaAndClock)
{
    ShowArea();
    ASSERT_TRUE(SaveAt("Harbour", 4320));
    EXPECT_TRUE(Exists("save/Harbour/OSTREL.gam") || Exists("save/Harbour/OSTREL.GAM"));
    EXPECT_TRUE(Exists("save/Harbour/OSTREL.SAV"));
    EXPECT_EQ(m_pGame->GetSaveLoadValue(), 4320);
    EXPECT_TRUE(m_pGame->GetSaveGameFolderPath("Harbour", 1));

    m_pGame->GetWorldTimer().SetGameTime(9);
    ASSERT_TRUE(Load("Harbour"));
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 4320u);
    EXPECT_EQ(m_pGame->GetSaveLoadValue(), 4320);
    EXPECT_FALSE(m_pGame->IsFromStartingGame());
    EXPECT_FALSE(m_pGame->IsLoadingGame());
    EXPECT_STREQ(m_pGame->GetSaveName(), "Harbour");
    // The area came back from the container as a changed resource.
    CResRef area;
    area = "OSTAR1";
    CRes* pArea = GetResObject(area, RES_TYPE_ARE, false);
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(pArea->Demand(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pArea->GetData()), 8), "AREAV1.0");
    EXPECT_EQ(GetResOverrideId(pArea->GetId()), 0);
}

TEST_F(SaveGameTest, SaveReplacesTheWholeFolder)
{
    ASSERT_TRUE(SaveAt("Harbour", 150));
    WriteHome("save/Harbour/STALE.BMP", "from an older save");
    ASSERT_TRUE(SaveAt("Harbour", 300));
    EXPECT_FALSE(Exists("save/Harbour/STALE.BMP"));
    EXPECT_FALSE(Exists("save/.Harbour.new"));
    ASSERT_TRUE(Load("Harbour"));
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 300u);
}

TEST_F(SaveGameTest, SaveRefusesMissingAndUnsafeNames)
{
    WriteHome("keep/OSTREL.GAM", "not a save");
    for (const char* pszName : {"", "..", "../keep", ".hidden", "a/b", "tab\there"}) {
        EXPECT_FALSE(SaveAt(pszName, 15)) << pszName;
        EXPECT_FALSE(Load(pszName)) << pszName;
    }
    EXPECT_EQ(CTempFolder::ReadFile(Home("keep/OSTREL.GAM")), "not a save");
    EXPECT_FALSE(Exists("save/OSTREL.SAV"));
}

TEST_F(SaveGameTest, LoadGameWithoutAUsableGameFileLeavesAnEmptyGame)
{
    struct Case {
        const char* pszName;
        std::string gameFile;  // empty: none
    };
    const Case cases[] = {
        {"NoFile", ""},  // the installation's starting game is no save
        {"Short", "GAMEV2.0"},
        {"Garbage", std::string(400, 'x')},
    };
    for (const Case& c : cases) {
        WriteHome(std::string("save/") + c.pszName + "/OSTREL.SAV", "SAV V1.0");
        if (!c.gameFile.empty())
            WriteHome(std::string("save/") + c.pszName + "/OSTREL.GAM", c.gameFile);
        MakeParty({0});
        EXPECT_FALSE(Load(c.pszName)) << c.pszName;
        EXPECT_EQ(m_pGame->GetNumCharacters(), 0) << c.pszName;
        EXPECT_EQ(m_pGame->GetArea(0), nullptr);
        EXPECT_FALSE(m_pGame->IsLoadingGame());
        EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 1u);
    }
}

TEST_F(SaveGameTest, LoadGameDestroysTheRunningGameFirst)
{
    ASSERT_TRUE(SaveAt("Twice", 45));
    MakeParty({0, 0});
    ASSERT_TRUE(Load("Twice"));
    ASSERT_TRUE(Load("Twice"));
    EXPECT_EQ(m_pGame->GetNumCharacters(), 0);
    EXPECT_EQ(CountScriptRunners(), 1);
    EXPECT_NE(m_pGame->GetGameScriptRunner(), -1);
}

// A file-size limit in a child makes every write past it fail: the save
// reports false and the save folder still holds the old game.
TEST_F(SaveGameTest, DiskLimitMakesSaveFalseAndKeepsTheOldSave)
{
    ShowArea();
    ASSERT_TRUE(SaveAt("Limited", 165));
    std::string oldGame = CTempFolder::ReadFile(Home("save/Limited/OSTREL.gam"));
    std::string oldContainer = CTempFolder::ReadFile(Home("save/Limited/OSTREL.SAV"));
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(SaveAt("Limited", 330) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(CTempFolder::ReadFile(Home("save/Limited/OSTREL.gam")), oldGame);
    EXPECT_EQ(CTempFolder::ReadFile(Home("save/Limited/OSTREL.SAV")), oldContainer);
    EXPECT_FALSE(Exists("save/.Limited.new"));
    ASSERT_TRUE(Load("Limited"));
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 165u);
}

// Sets or clears the immutable attribute of a folder: nobody, not even the
// superuser, may rename it then. False where the file system or the
// process cannot.
bool SetFolderImmutable(const std::string& path, bool bOn)
{
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int nFlags = 0;
    bool bOk = ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0;
    nFlags = bOn ? (nFlags | FS_IMMUTABLE_FL) : (nFlags & ~FS_IMMUTABLE_FL);
    bOk = bOk && ioctl(fd, FS_IOC_SETFLAGS, &nFlags) == 0;
    close(fd);
    return bOk;
}

// A save folder that cannot be replaced: the new save is written in full
// beside it, the swap fails, and the save says false, keeps the old save
// and leaves no staging folder.
TEST_F(SaveGameTest, FailedSwapIsFailureAndKeepsTheOldSave)
{
    ShowArea();
    ASSERT_TRUE(SaveAt("Fixed", 165));
    std::string oldGame = CTempFolder::ReadFile(Home("save/Fixed/OSTREL.gam"));
    if (!SetFolderImmutable(Home("save/Fixed"), true))
        GTEST_SKIP() << "this file system or process cannot make a folder immutable";
    bool bSaved;
    CLogLines log;
    bSaved = SaveAt("Fixed", 330);
    SetFolderImmutable(Home("save/Fixed"), false);
    EXPECT_FALSE(bSaved);
    EXPECT_TRUE(log.Has("failed; the previous save is kept")) << log.Text();
    EXPECT_EQ(CTempFolder::ReadFile(Home("save/Fixed/OSTREL.gam")), oldGame);
    EXPECT_FALSE(Exists("save/.Fixed.new"));
    EXPECT_FALSE(Exists("save/.Fixed.old"));
    ASSERT_TRUE(Load("Fixed"));
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 165u);
}

// A child saves over and over, alternating between two games; killed at a
// random moment, it leaves a folder that loads as one of them, whole.
TEST_F(SaveGameTest, KillDuringSaveLeavesTheOldSaveOrTheNew)
{
    ShowArea();
    ASSERT_TRUE(SaveAt("Race", 150));
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(SaveAt("Race", 150));
    auto nSaveMicros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                           .count();
    unsigned nSeed = unsigned(std::random_device{}());
    std::mt19937 random(nSeed);
    std::uniform_int_distribution<long> delay(0, 3 * (nSaveMicros + 150));
    for (int nRound = 0; nRound < 20; nRound++) {
        pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            for (uint32_t n = 0;; n++)
                SaveAt("Race", n % 2 == 0 ? 300 : 150);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(nSaveMicros + delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(m_pGame->GetSaveGameFolderPath("Race", 1)) << "round " << nRound << " seed " << nSeed;
        EXPECT_FALSE(Exists("save/.Race.new"));
        EXPECT_FALSE(Exists("save/.Race.old"));
        EXPECT_TRUE(SaveGameRead(Home("save/Race/OSTREL.SAV").c_str())) << "round " << nRound << " seed " << nSeed;
        ASSERT_TRUE(Load("Race")) << "round " << nRound << " seed " << nSeed;
        uint32_t nTime = m_pGame->GetWorldTimer().GetGameTime();
        EXPECT_TRUE(nTime == 150 || nTime == 300) << nTime << " round " << nRound << " seed " << nSeed;
        ShowArea();
    }
}

// The host's save holds the game until every player reported the save's
// sync point; a player silent for a minute is removed from the session.
TEST_F(SaveGameTest, SessionSaveWaitsForEveryPlayer)
{
    static uint32_t s_nNow;
    s_nNow = 0;
    CVisGame::SetSaveWaitClock([] { return s_nNow += 20000; });
    OpenSession(0);
    CNetwork& network = m_pApp->GetNetwork();
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    network.GetPacketQueue().Inject(102, 'S', 'S', {'S', '1'});
    ASSERT_TRUE(SaveAt("Shared", 75));
    // The host's own report goes to nobody: its flag counts by itself.
    EXPECT_EQ(network.GetPacketQueue().CountSent('S', 'S'), 0);
    EXPECT_EQ(network.GetPlayerID(1), 102);
    EXPECT_EQ(network.GetPlayerID(2), 0) << "the silent player was removed";
    // Meanwhile the clients were told how long the host still waits.
    bool bCountdown = false;
    for (const CPacket& packet : network.GetPacketQueue().GetSent())
        if (packet.m_nCode1 == 'B' && packet.m_nCode2 == 'S' && packet.m_payload.size() == 18)
            bCountdown = bCountdown || (packet.m_payload[13] == 1 && packet.m_payload[14] == 60);
    EXPECT_TRUE(bCountdown);
    EXPECT_EQ(m_pApp->GetProgressBar().GetRemote(), 0);
    EXPECT_FALSE(pWorld->IsInterruptionHold());
    EXPECT_FALSE(pWorld->IsPaused());
    EXPECT_EQ(m_pGame->GetMultiplayerSettings().GetOptionJ(), 1);
    EXPECT_TRUE(m_pGame->GetSaveGameFolderPath("Shared", 2));
    CVisGame::SetSaveWaitClock(nullptr);
}

// Clients loading the same game ask the host for resources meanwhile: the
// host answers them between the creatures it loads.
TEST_F(SaveGameTest, HostAnswersResourceRequestsWhileLoading)
{
    ShowArea();
    MakeParty({0});
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    packets.Inject(102, 'S', 'S', {'S', '1'});
    packets.Inject(103, 'S', 'S', {'S', '1'});
    ASSERT_TRUE(SaveAt("Shared", 30));
    packets.Inject(102, 'R', 'D', {0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', '1'});
    ASSERT_TRUE(Load("Shared"));
    ASSERT_EQ(packets.CountSent('R', 'R'), 1);
    for (const CPacket& packet : packets.GetSent())
        if (packet.m_nCode1 == 'R' && packet.m_nCode2 == 'R') {
            EXPECT_EQ(packet.m_nPlayerId, 102);
        }
}

TEST_F(SaveGameTest, SessionSaveOfAPausedGameStaysPaused)
{
    OpenSession(0);
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    pWorld->TogglePauseGame(0, 1, 0);
    m_pApp->GetNetwork().GetPacketQueue().Inject(102, 'S', 'S', {'S', '1'});
    m_pApp->GetNetwork().GetPacketQueue().Inject(103, 'S', 'S', {'S', '1'});
    ASSERT_TRUE(SaveAt("Paused", 15));
    EXPECT_TRUE(pWorld->IsPaused());
    EXPECT_FALSE(pWorld->IsInterruptionHold());
}

// The save check's tests in their order: each row's refusal shows while
// every later row's condition holds too.
TEST_F(SaveGameTest, AreaObjectsLetTheGameBeSaved)
{
    // Every kind of area object but creatures, each asked by the save check.
    area_writer::Area area = area_fixture::MakeArea();
    area.records[area_writer::kActors].clear();
    area.creatures.clear();
    area_writer::Bytes bytes = area_writer::Write(area);
    auto* pArea = new CGameArea(0);
    ASSERT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    m_pGame->SetArea(0, pArea);
    MakeParty({0});
    uint32_t nStrref = 0;
    EXPECT_TRUE(m_pGame->CanSaveGame(nStrref, false, false));
}

TEST_F(SaveGameTest, CanSaveGameRefusesInOrder)
{
    // An area without objects: only its header and its music decide.
    area_writer::Bytes bytes = area_writer::Write(area_writer::Area());
    auto* pArea = new CGameArea(0);
    ASSERT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    m_pGame->SetArea(0, pArea);
    std::vector<int32_t> party = MakeParty({0});
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    struct Row {
        const char* pszWhat;
        uint32_t nStrref;
        std::function<void()> apply;
    };
    auto select = [this](CEngine* pEngine) { m_pApp->SelectEngine(pEngine); };
    const std::vector<Row> rows = {
        {"client", 17194, [this] { OpenSession(1); }},
        {"dialog mode", 19253, [this] { m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog; }},
        {"after a dialog", 19253, [pWorld] { pWorld->SetPostDialogDelay(50); }},
        {"session dialog", 19254, [this] { m_pGame->GetMultiplayerSettings().SetDialogOwner(101); }},
        {"system pause", 19255, [pWorld] { pWorld->SetInterruptionHold(true); }},
        {"movie screen", 19255, [&] { select(m_pApp->GetMoviePlayerScreen()); }},
        {"hidden mode", 19255, [this] { m_pGame->GetGameMode().m_nMode = CGameMode::kModeHidden; }},
        {"cutscene", 19255, [this] { m_pGame->GetGameMode().m_bCutsceneRunning = 1; }},
        {"store screen", 10841, [&] { select(m_pApp->GetStoreScreen()); }},
        {"area", 16502, [&] { pArea->SetHeaderFlags(1); }},
        {"damage", 16502, [&] {
             CItemEffectRecord effect;
             InitItemEffect(effect, 12);
             effect.m_nDuration = 60;
             // A drain waits in the list while its source cannot be found;
             // a plain blow would be over at once.
             CGameEffect* pDamage = CGameEffect::DecodeEffect(effect, CPoint(), -1, CPoint(), -1);
             pDamage->GetRecord().m_nSpecial = 1;
             pDamage->SetSourceId(0x7FFF0000, -1);
             Sprite(party[0])->AddEffect(pDamage);
         }},
    };
    auto reset = [&] {
        if (m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
        m_pGame->GetGameMode().m_bCutsceneRunning = 0;
        m_pGame->GetMultiplayerSettings().ClearDialogOwner();
        pWorld->SetPostDialogDelay(0);
        pWorld->SetInterruptionHold(false);
        select(pWorld);
        pArea->SetHeaderFlags(0);
        Sprite(party[0])->RemoveEffects(12);
    };
    for (size_t i = 0; i < rows.size(); i++) {
        reset();
        // Later rows first, so that this row's own setting wins.
        for (size_t j = rows.size(); j-- > i;)
            rows[j].apply();
        uint32_t nStrref = 0;
        EXPECT_FALSE(m_pGame->CanSaveGame(nStrref, false, false)) << rows[i].pszWhat;
        EXPECT_EQ(nStrref, rows[i].nStrref) << rows[i].pszWhat;
    }
    reset();
    uint32_t nStrref = 0;
    EXPECT_TRUE(m_pGame->CanSaveGame(nStrref, false, false));
    EXPECT_EQ(nStrref, uint32_t(-1));

    // A rest or travel check passes the client and store tests; a caller
    // may ignore the wait after a dialog.
    rows[0].apply();
    EXPECT_TRUE(m_pGame->CanSaveGame(nStrref, true, false));
    reset();
    select(m_pApp->GetStoreScreen());
    EXPECT_TRUE(m_pGame->CanSaveGame(nStrref, true, false));
    EXPECT_FALSE(m_pGame->CanSaveGame(nStrref, false, false));
    reset();
    pWorld->SetPostDialogDelay(3);
    EXPECT_TRUE(m_pGame->CanSaveGame(nStrref, false, true));
    EXPECT_FALSE(m_pGame->CanSaveGame(nStrref, false, false));
}

// Creatures on their way to another area are written into the master area
// by a save, which then clears their in-transit flag; a save made while the
// multiplayer screen is up leaves the master area without them.
TEST_F(SaveGameTest, SaveInTransitWritesMovingCreaturesIntoTheMasterArea)
{
    struct Case {
        const char* what;
        bool bMultiPlayerScreen;
        size_t nActorsAfterLoad;  // beyond the area's own
    } cases[] = {{"from the world", false, 2}, {"from the multiplayer screen", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_pGame->InitNewGameState();
        CGameArea* pMaster = ShowArea();
        m_pGame->SetMasterArea(pMaster);
        size_t nOwn = pMaster->GetActors().size();
        std::vector<CGameSprite*> moving;
        for (int i = 0; i < 2; i++) {
            cre_writer::Creature cre;
            cre.flags = CAreaMoveList::kFlagInTransit;
            std::vector<uint8_t> bytes = cre_writer::Write(cre);
            moving.push_back(new CGameSprite(bytes.data(), uint32_t(bytes.size()), "moving"));  // the table owns it
            ASSERT_TRUE(moving.back()->IsBuilt());
            moving.back()->SetPosition(CPoint(40 + 10 * i, 50));
        }
        CAreaMoveEntry entry;
        entry.m_area = "OSFORD";
        entry.m_nId = moving[0]->GetId();
        m_pGame->GetAreaMovesAwaitingLoad().AddMove(entry);
        entry.m_nId = moving[1]->GetId();
        entry.m_nDelay = 30;
        m_pGame->GetPendingAreaMoves().AddMove(entry);
        m_pApp->SelectEngine(c.bMultiPlayerScreen ? static_cast<CEngine*>(m_pApp->GetMultiPlayerScreen())
                                                  : static_cast<CEngine*>(m_pApp->GetWorldScreen()));

        ASSERT_TRUE(SaveAt("Transit", 600));
        for (CGameSprite* pSprite : moving)
            EXPECT_EQ(pSprite->GetFlags() & CAreaMoveList::kFlagInTransit, 0u);
        EXPECT_EQ(m_pGame->GetAreaMovesAwaitingLoad().GetCount(), 1) << "the moves stay listed";

        m_pApp->SelectEngine(m_pApp->GetWorldScreen());
        ASSERT_TRUE(Load("Transit"));
        CGameArea* pLoaded = m_pGame->GetLoadedArea(CResRef() = "OSTAR1");
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetActors().size(), nOwn + c.nActorsAfterLoad);
    }
}

// A session's save first sends every player the full data of the
// characters this machine runs (the host: all of them), laid out so that a
// receiver takes it whole.
TEST_F(SaveGameTest, SaveInTransitSessionSendsEveryCharacterToAll)
{
    static uint32_t s_nNow;
    s_nNow = 0;
    CVisGame::SetSaveWaitClock([] { return s_nNow += 20000; });
    ShowArea();
    std::vector<int32_t> party = MakeParty({0, 0});
    OpenSession(0);
    CNetwork& network = m_pApp->GetNetwork();
    network.GetPacketQueue().Inject(102, 'S', 'S', {'S', '1'});
    network.GetPacketQueue().Inject(103, 'S', 'S', {'S', '1'});
    ASSERT_TRUE(SaveAt("Shared", 75));
    std::vector<int> slots;
    for (const CPacket& packet : network.GetPacketQueue().GetSent()) {
        if (packet.m_nCode1 != 'P' || packet.m_nCode2 != 'u')
            continue;
        EXPECT_EQ(packet.m_nPlayerId, 0) << "to every player";
        ASSERT_GE(packet.m_payload.size(), 3u);
        slots.push_back(packet.m_payload[0] | packet.m_payload[1] << 8);
        EXPECT_EQ(packet.m_payload[2], 1);
        EXPECT_TRUE(CMultiplayerMessages::IsCharacterDataComplete(packet.m_payload.data(), packet.m_payload.size()));
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1}));
    CVisGame::SetSaveWaitClock(nullptr);
}

}  // namespace
