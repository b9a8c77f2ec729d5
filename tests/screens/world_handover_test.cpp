// The world screen's hand-overs and holds: stores in a session (where they
// open, the refusals, the word to the other machines), named movies, the
// campaign's end with the party export, the console's commands, the
// interruption hold and the host's request records. Sessions run on the
// in-process packet queue; stores, movies and rests are real.

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include "game/sdl_log_lines.h"
#include "game/state_fixture.h"
#include "game/sto_writer.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketQueue.h"
#include "resource/Res.h"
#include "resource/ResourceIndex.h"
#include "resource/TlkTable.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/message_lines.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "ui/GameCursor.h"
#include "video/DrawLayer.h"
#include "video/gl_context.h"

namespace {

constexpr uint32_t kHandOverRestNotice = 17558, kHandOverMovieNotice = 17557;

std::string ReadHandOverData(const std::string& name)
{
    std::ifstream in(std::string(OSTREL_SOURCE_DIR) + "/tests/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CResRef HandOverRef(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    return resRef;
}

class HandOverTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        ASSERT_TRUE(glctx::Open(1024, 768));
        glctx::StartDrawLayer(1024, 768);
        for (const char* pszMovie : {"OSTMOVIE", "DEATHAND", "NITEDAY", "DAYNITE"})
            WriteOverride(std::string(pszMovie) + ".wbm", ReadHandOverData("resource/data/webm/solid.webm"));
        StartGame();
        m_pGame->SetGameLoaded(1);
        m_pGame->SetNoGameOver(true);
        m_pArea = ShowArea();
        m_pWorld = m_pApp->GetWorldScreen();
        m_pApp->SelectEngine(m_pWorld);
        if (!m_pGame->GetWorldTimer().IsActive())
            m_pGame->GetWorldTimer().StartTime();
        message_lines::GiveWindow(*m_pWorld, *m_pGame);
        message_lines::Clear(*m_pWorld);
        m_pApp->GetTlkTable().SetOverrideString(kHandOverRestNotice, "The party rests.");
        m_pApp->GetTlkTable().SetOverrideString(kHandOverMovieNotice, "Everybody watches.");
        CGameVariable chapter;
        chapter.SetName("CHAPTER");
        chapter.m_nValue = 5;
        m_pGame->GetGlobalVariables().Add(chapter);
    }

    void TearDown() override
    {
        if (m_pApp != nullptr) {
            if (m_pApp->GetNetwork().IsSessionOpen())
                m_pApp->GetNetwork().CloseSession(true);
            m_pApp->SelectEngine(m_pWorld);
        }
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        DrawShutdown();
        GameStateTest::TearDown();
    }

    // A creature in the shown area (or in none), controlled by the player.
    CGameSprite* Member(int32_t nPlayerId, bool bInArea = true, const CPoint& pt = CPoint(200, 200))
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
        EXPECT_TRUE(pSprite->IsBuilt());
        if (bInArea) {
            pSprite->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
            m_pArea->UpdateObjectLists();
        }
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        pSprite->SetControllingPlayer(nPlayerId);
        return pSprite;
    }
    static CObjectSpecifier Specifier(const CGameObject* pObject)
    {
        CObjectSpecifier who;
        who.SetInstance(pObject != nullptr ? pObject->GetId() : 123456);
        return who;
    }
    static void PutStore(const char* pszName, uint32_t nType)
    {
        sto_writer::Store store;
        store.type = nType;
        store.items = {{"OSTITEM"}};
        const sto_writer::Bytes bytes = sto_writer::Write(store);
        CRes* pRes = GetResObject(HandOverRef(pszName), RES_TYPE_STO, true);
        ASSERT_NE(pRes, nullptr);
        pRes->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), 0, true);
    }

    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }
    CMultiplayerSettings& Settings() { return m_pGame->GetMultiplayerSettings(); }
    CScreenStore* Store() { return m_pApp->GetStoreScreen(); }
    CScreenMoviePlayer* Player() { return m_pApp->GetMoviePlayerScreen(); }
    CEngine* Active() { return m_pApp->GetActiveEngine(); }
    bool Playing() { return Active() == static_cast<CEngine*>(Player()); }
    void BackToWorld() { m_pApp->SelectEngine(m_pWorld); }
    // The text strrefs of the queued display messages, oldest first.
    std::vector<int32_t> Refusals()
    {
        std::vector<int32_t> strrefs;
        for (const auto* p : Queued<CMessageDisplayText>())
            strrefs.push_back(p->GetText());
        return strrefs;
    }
    // Lines of the message window holding the text.
    int ShownWith(const char* pszText)
    {
        int n = 0;
        for (const auto& entry : message_lines::Shown(*m_pWorld))
            n += std::string(entry.m_strText).find(pszText) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string LastMovieRecord()
    {
        const std::vector<CString>& lines = Messages().GetSentMovieRequests();
        return lines.empty() ? std::string() : std::string(lines.back());
    }

    CGameArea* m_pArea = nullptr;
    CScreenWorld* m_pWorld = nullptr;
};

using WorldHandOver = HandOverTest;

}  // namespace

// ---- Stores

TEST_F(WorldHandOver, StoreHandOverOpensWhereTheCustomerIsControlledAndRefusesWithoutPermission)
{
    PutStore("OSTSHOP", 0);
    OpenSession(0);  // the host, player 101
    CGameSprite* pLocal = Member(101);
    CGameSprite* pRemote = Member(102);
    CGameSprite* pNoRight = Member(103);
    Settings().SetPermission(1, CMultiplayerSettings::kKindStore, true);
    Settings().SetPermission(2, CMultiplayerSettings::kKindStore, false);
    const CObjectSpecifier proprietor = Specifier(pLocal);
    struct Case {
        const char* pszLabel;
        CObjectSpecifier customer;
        bool bOpens;
        int nStoreMessages;
        std::vector<int32_t> refusals;
        bool bInUse;
        int32_t nOwner;
    } cases[] = {
        {"a customer of this machine", Specifier(pLocal), true, 0, {}, true, 101},
        {"a customer of another machine", Specifier(pRemote), false, 1, {}, false, 0},
        {"a player without the store permission", Specifier(pNoRight), false, 0, {10847}, false, 0},
        {"a customer that does not resolve", Specifier(nullptr), false, 0, {10847}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        Packets().Clear();
        Handler().FlushQueue();
        Settings().SetStoreOwner(77, true);
        Settings().SetStoreOwner(0, false);
        m_pWorld->StartStore(proprietor, c.customer, HandOverRef("OSTSHOP"), 1, 1, 1);
        EXPECT_EQ(Store()->IsStoreOpen(), c.bOpens);
        EXPECT_EQ(Active() == static_cast<CEngine*>(Store()), c.bOpens);
        EXPECT_EQ(Packets().CountSent('C', CMessageStartStore::kSubtype), c.nStoreMessages);
        EXPECT_EQ(Refusals(), c.refusals);
        EXPECT_EQ(Settings().IsStoreOpen(), c.bInUse);
        EXPECT_EQ(Settings().GetStoreOwner(), c.nOwner);
        if (c.bOpens) {
            EXPECT_TRUE(m_pWorld->CanLeaveStore());
            // An inn opens on its own main panel; a shop on panel 2.
            EXPECT_EQ(Store()->GetMainPanel(), 2);
            EXPECT_TRUE(m_pWorld->OnStoreClosed());
            EXPECT_FALSE(Store()->IsStoreOpen());
            EXPECT_FALSE(Settings().IsStoreOpen());
            // Outside the gathering rule nobody else hears of the close.
            EXPECT_EQ(Packets().CountSent('C', CMessageStoreClosed::kSubtype), 0);
        }
        BackToWorld();
    }
}

TEST_F(WorldHandOver, StoreHandOverUnderTheGatherRuleOpensEverywhereOrGivesTheReason)
{
    PutStore("OSTINN", 2);
    OpenSession(0);
    Settings().SetStoreGatherOption(1);
    Settings().SetPermission(1, CMultiplayerSettings::kKindStore, true);
    CGameSprite* pRemote = Member(102);
    CGameSprite* pOther = Member(101, true, CPoint(220, 200));
    const CObjectSpecifier proprietor = Specifier(pOther);
    // Each reason the party may not enter gives its own text.
    struct Case {
        const char* pszLabel;
        std::function<void()> set;
        std::function<void()> undo;
        int32_t nStrref;
    } cases[] = {
        {"a member elsewhere", [&] { Member(101, false); }, [&] { uint8_t b = 0; m_pGame->RemoveCharacterFromParty(m_pGame->GetPartyMemberId(2), b); }, 20690},
        {"an area that forbids saving", [&] { m_pArea->SetHeaderFlags(m_pArea->GetHeaderFlags() | 0x1); }, [&] { m_pArea->SetHeaderFlags(m_pArea->GetHeaderFlags() & ~0x1u); }, 261},
        {"a battle", [&] { m_pArea->SetSongTimer(5); }, [&] { m_pArea->SetSongTimer(-45); }, 10847},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        Handler().FlushQueue();
        Packets().Clear();
        c.set();
        m_pWorld->StartStore(proprietor, Specifier(pRemote), HandOverRef("OSTINN"), 1, 1, 1);
        EXPECT_EQ(Refusals(), std::vector<int32_t>{c.nStrref});
        EXPECT_FALSE(Store()->IsStoreOpen());
        EXPECT_EQ(Packets().CountSent('C', CMessageStartStore::kSubtype), 0);
        c.undo();
    }

    // Gathered: the host tells everybody, opens it too and keeps the customer.
    Handler().FlushQueue();
    Packets().Clear();
    m_pWorld->StartStore(proprietor, Specifier(pRemote), HandOverRef("OSTINN"), 1, 1, 1);
    EXPECT_TRUE(Refusals().empty());
    EXPECT_EQ(Packets().CountSent('C', CMessageStartStore::kSubtype), 1);
    EXPECT_TRUE(Store()->IsStoreOpen());
    EXPECT_EQ(Active(), static_cast<CEngine*>(Store()));
    EXPECT_EQ(Store()->GetMainPanel(), 7);
    EXPECT_FALSE(m_pWorld->CanLeaveStore());
    EXPECT_TRUE(m_pWorld->IsStoreGatherRule());
    EXPECT_EQ(Settings().GetStoreOwner(), 102);
    // Not this machine's customer: its close tells nobody.
    EXPECT_TRUE(m_pWorld->OnStoreClosed());
    EXPECT_EQ(Packets().CountSent('C', CMessageStoreClosed::kSubtype), 0);
    BackToWorld();

    // The customer's own machine announces its close under the rule.
    CGameSprite* pLocal = Member(101, true, CPoint(240, 200));
    m_pWorld->StartStore(proprietor, Specifier(pLocal), HandOverRef("OSTINN"), 1, 1, 1);
    ASSERT_TRUE(m_pWorld->CanLeaveStore());
    EXPECT_TRUE(m_pWorld->OnStoreClosed());
    EXPECT_EQ(Packets().CountSent('C', CMessageStoreClosed::kSubtype), 1);
}

TEST_F(WorldHandOver, StoreHandOverFromAnotherMachineOpensHereOnlyUnderTheRule)
{
    PutStore("OSTSHOP", 0);
    OpenSession(1);  // a client, player 102
    CGameSprite* pHostMember = Member(101);
    for (uint8_t bRule : {0, 1}) {
        SCOPED_TRACE(int(bRule));
        Settings().SetStoreGatherOption(bRule);
        const CMessageStartStore message(Specifier(pHostMember), Specifier(pHostMember), HandOverRef("OSTSHOP"), pHostMember->GetId());
        std::vector<uint8_t> payload;
        message.Marshal(payload);
        Packets().Inject(101, 'C', CMessageStartStore::kSubtype, payload);
        Handler().Update();
        EXPECT_EQ(Store()->IsStoreOpen(), bRule == 1);
        EXPECT_EQ(Packets().CountSent('C', CMessageStartStore::kSubtype), 0);
        m_pWorld->OnStoreClosed();
        BackToWorld();
    }
}

// ---- Movies

TEST_F(WorldHandOver, NamedMovieStartDeferredPlaysOnTheNextTickAsNotAnnounced)
{
    CGameCursor* pCursor = m_pApp->GetCursor();
    ASSERT_NE(pCursor, nullptr);
    EXPECT_EQ(m_pWorld->PlayNamedMovie(HandOverRef("DEATHAND"), 1, 1), 0);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(m_pWorld->GetPendingMovie(), HandOverRef("DEATHAND"));
    m_pWorld->TimerUpdateWorld(true);
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(m_pWorld->GetPendingMovie().IsEmpty());
    EXPECT_TRUE(m_pWorld->GetCurrentMovie().IsEmpty());
    // Played as not announced: the death panel does not follow.
    EXPECT_FALSE(m_pWorld->IsDeathMovieRunning());
    BackToWorld();

    // Applied here: the flags that each name sets only when announced.
    struct Case {
        const char* pszMovie;
        uint8_t bAnnounced;
        bool bDeath, bDay, bNight;
    } cases[] = {
        {"DEATHAND", 1, true, false, false}, {"DEATHAND", 0, false, false, false},
        {"NITEDAY", 1, false, true, false},  {"NITEDAY", 0, false, false, false},
        {"DAYNITE", 1, false, false, true},  {"OSTMOVIE", 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszMovie) + " " + std::to_string(c.bAnnounced));
        m_pWorld->SetDeathMovieRunning(false);
        m_pWorld->SetDawnMoviePlaying(false);
        m_pWorld->SetDuskMoviePlaying(false);
        m_pApp->SelectEngine(m_pApp->GetStoreScreen());
        EXPECT_EQ(m_pWorld->PlayNamedMovie(HandOverRef(c.pszMovie), c.bAnnounced, 0), 1);
        EXPECT_TRUE(Playing());
        EXPECT_FALSE(pCursor->IsVisible());
        EXPECT_EQ(m_pWorld->IsDeathMovieRunning(), c.bDeath);
        EXPECT_EQ(m_pWorld->IsDawnMoviePlaying(), c.bDay);
        EXPECT_EQ(m_pWorld->IsDuskMoviePlaying(), c.bNight);
        // The announced death movie returns to the world screen.
        if (c.bDeath)
            EXPECT_EQ(Player()->GetReturnScreen(), static_cast<CEngine*>(m_pWorld));
        BackToWorld();
    }
    m_pWorld->SetDeathMovieRunning(false);

    // A movie that does not start leaves the pointer shown.
    pCursor->SetVisible(true);
    EXPECT_EQ(m_pWorld->PlayNamedMovie(HandOverRef("OSTNONE"), 0, 0), 1);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(pCursor->IsVisible());
}

TEST_F(WorldHandOver, NamedMovieStartOnAClientAsksTheHostAndOnTheHostHoldsEverybody)
{
    OpenSession(1);
    EXPECT_EQ(m_pWorld->PlayNamedMovie(HandOverRef("OSTMOVIE"), 0, 0), 0);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(LastMovieRecord(), "request OSTMOVIE");
    // The host's announcement plays here.
    EXPECT_EQ(m_pWorld->PlayNamedMovie(HandOverRef("OSTMOVIE"), 1, 0), 1);
    EXPECT_TRUE(Playing());
    EXPECT_FALSE(m_pWorld->IsInterruptionHold());
    BackToWorld();
    m_pApp->GetNetwork().CloseSession(true);

    OpenSession(0);
    message_lines::Clear(*m_pWorld);
    EXPECT_EQ(m_pWorld->PlayNamedMovie(HandOverRef("OSTMOVIE"), 0, 0), 0);
    EXPECT_EQ(LastMovieRecord(), "announce OSTMOVIE");
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(m_pWorld->IsInterruptionHold());
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_EQ(ShownWith("Everybody watches."), 1);
    EXPECT_EQ(Settings().GetOptionJ(), 0);
}

// ---- The end of the campaign

TEST_F(WorldHandOver, CampaignEndExportNumbersOnlyFlaggedMembersAndLogsOneThatFails)
{
    const std::filesystem::path folder(std::string(ResolveAliasPath("home:/characters")));
    std::filesystem::create_directories(folder);
    // "CHAR2.chr" cannot be replaced: a folder holds its place.
    std::filesystem::create_directories(folder / "CHAR2.chr");
    std::vector<CGameSprite*> members;
    for (uint32_t nFlags : {0x800u, 0x0u, 0x800u, 0x800u}) {
        members.push_back(Member(0));
        members.back()->GetBaseStats().m_flags |= nFlags;
    }
    CLogLines log;
    EXPECT_EQ(m_pWorld->EndCampaign(0), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "CHAR1.chr"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "CHAR2.chr"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "CHAR3.chr"));
    EXPECT_FALSE(std::filesystem::exists(folder / "CHAR4.chr"));
    EXPECT_TRUE(log.Has("could not be exported as CHAR2")) << log.Text();
    EXPECT_TRUE(m_pWorld->IsQuitToStartRequested());
}

TEST_F(WorldHandOver, CampaignEndExportOnTheHostAsksForSyncAndAClientOnlyReports)
{
    const std::filesystem::path folder(std::string(ResolveAliasPath("home:/characters")));
    Member(101)->GetBaseStats().m_flags |= 0x800;
    OpenSession(1);
    EXPECT_EQ(m_pWorld->EndCampaign(0), 1);
    EXPECT_EQ(LastMovieRecord(), "ended");
    EXPECT_FALSE(std::filesystem::exists(folder / "CHAR1.chr"));
    EXPECT_FALSE(m_pWorld->IsQuitToStartRequested());
    m_pApp->GetNetwork().CloseSession(true);

    OpenSession(0);
    Packets().Clear();
    EXPECT_EQ(m_pWorld->EndCampaign(0), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "CHAR1.chr"));
    EXPECT_EQ(Packets().CountSent('S', 'R'), 1);
    EXPECT_TRUE(m_pWorld->IsQuitToStartRequested());

    // The host's movie ending asks for the sync only after the party's death.
    Packets().Clear();
    m_pWorld->OnMovieEnded(0);
    EXPECT_EQ(Packets().CountSent('S', 'R'), 0);
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeGameOver;
    m_pWorld->OnMovieEnded(0);
    EXPECT_EQ(Packets().CountSent('S', 'R'), 1);
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
}

// ---- The console's commands

TEST_F(WorldHandOver, ConsoleScreenCommandsSwitchScreensAndChangeTheSelection)
{
    m_pWorld->CreateEngine(7);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pWorld));
    m_pWorld->CreateEngine(1);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetChapterScreen()));
    EXPECT_EQ(m_pApp->GetChapterScreen()->GetText(), HandOverRef("CHPTXT1"));
    BackToWorld();
    m_pWorld->CreateEngine(0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetMultiPlayerScreen()));
    EXPECT_EQ(m_pApp->GetMultiPlayerScreen()->GetMode(), 2);
    BackToWorld();

    CGameSprite* pChosen = Member(0);
    CGameSprite* pLeftOut = Member(0, true, CPoint(240, 200));
    m_pGame->GetSelectionGroup().RemoveAll();
    m_pGame->SelectCharacter(pChosen->GetId(), 0);
    const uint32_t nXP = pLeftOut->GetBaseStats().m_xp;
    m_pWorld->SetCurrentXP(4321);
    EXPECT_EQ(pChosen->GetBaseStats().m_xp, 4321u);
    EXPECT_TRUE(pChosen->IsStateMessagePending());
    EXPECT_EQ(pLeftOut->GetBaseStats().m_xp, nXP);

    m_pWorld->MoveToArea(CString("OSTAR2"));
    Handler().Update();
    ASSERT_EQ(pChosen->GetQueueLength(), 2);
    const CScriptAction& move = pChosen->GetQueuedAction(0);
    EXPECT_EQ(move.GetActionId(), 110);
    EXPECT_EQ(std::string(move.GetString1()), "OSTAR2");
    const CScriptAction& wait = pChosen->GetQueuedAction(1);
    EXPECT_EQ(wait.GetActionId(), 83);
    EXPECT_EQ(wait.GetInt1(), 10);
    EXPECT_EQ(wait.GetInt2(), -1);
    EXPECT_EQ(wait.GetDest(), CPoint(-1, -1));
    EXPECT_EQ(pLeftOut->GetQueueLength(), 0);

    const uint32_t nGold = m_pGame->GetPartyGold();
    m_pWorld->AddGold(25);
    EXPECT_EQ(m_pGame->GetPartyGold(), nGold + 25);
    m_pWorld->AddGold(-10);
    EXPECT_EQ(m_pGame->GetPartyGold(), nGold + 15);
}

// ---- The interruption hold

TEST_F(WorldHandOver, InterruptionHoldCycleKeepsThePauseItFoundAndWaitsForEveryPlayer)
{
    OpenSession(0);  // players 102 and 103 are the clients
    Settings().SetOptionJ(1);
    auto reports = [&](std::initializer_list<int32_t> players) {
        for (int32_t nPlayer : players)
            Packets().Inject(nPlayer, 'S', 'S', {'S', '1'});
    };
    // Resting while paused: no notice, and still paused after the release.
    m_pWorld->TogglePauseGame(0, 1, 0);
    ASSERT_TRUE(m_pWorld->IsPaused());
    message_lines::Clear(*m_pWorld);
    m_pWorld->StartRest(1, 0, 1, 0);
    EXPECT_EQ(ShownWith("The party rests."), 0);
    EXPECT_TRUE(m_pWorld->IsInterruptionHold());
    EXPECT_EQ(Settings().GetOptionJ(), 0);
    // One report only: the hold stays however long it waits.
    reports({102});
    for (int n = 0; n < 4; n++)
        EXPECT_FALSE(m_pWorld->ReleaseInterruptionHold());
    reports({103});
    bool bReleased = false;
    for (int n = 0; n < 4 && !bReleased; n++)
        bReleased = m_pWorld->ReleaseInterruptionHold();
    EXPECT_TRUE(bReleased);
    EXPECT_FALSE(m_pWorld->IsInterruptionHold());
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_EQ(Settings().GetOptionJ(), 1);

    // Resting while the game runs: the notice, the pause, and the game runs again.
    m_pWorld->TogglePauseGame(0, 1, 0);
    ASSERT_FALSE(m_pWorld->IsPaused());
    message_lines::Clear(*m_pWorld);
    m_pWorld->StartRest(1, 0, 1, 0);
    EXPECT_EQ(ShownWith("The party rests."), 1);
    EXPECT_TRUE(m_pWorld->IsPaused());
    reports({102, 103});
    bReleased = false;
    for (int n = 0; n < 4 && !bReleased; n++)
        bReleased = m_pWorld->ReleaseInterruptionHold();
    EXPECT_TRUE(bReleased);
    EXPECT_FALSE(m_pWorld->IsPaused());

    // An inn's rest over at once gives the hold back at once.
    m_pWorld->StartRest(1, 1, 0, 0);
    EXPECT_FALSE(m_pWorld->IsInterruptionHold());
    EXPECT_EQ(Settings().GetOptionJ(), 1);
}

// ---- The host's request records

TEST_F(WorldHandOver, HostRequestRecordsRunInTurnWhenNothingKeepsTheGame)
{
    OpenSession(0);
    // Chapter 11 is stored, 12 clears the record.
    m_pWorld->QueueChapterRequest(11, HandOverRef("CHPTXT11"));
    EXPECT_EQ(m_pWorld->GetChapterRequest().m_bPending, 1);
    EXPECT_EQ(m_pWorld->GetChapterRequest().m_nChapter, 11);
    m_pWorld->QueueChapterRequest(12, HandOverRef("CHPTXT12"));
    EXPECT_EQ(m_pWorld->GetChapterRequest().m_bPending, 0);
    EXPECT_EQ(m_pWorld->GetChapterRequest().m_nChapter, 255);
    EXPECT_TRUE(m_pWorld->GetChapterRequest().m_name.IsEmpty());

    // A chapter not above "CHAPTER" (5) is dropped when run.
    CScreenChapter* pChapter = m_pApp->GetChapterScreen();
    m_pWorld->QueueChapterRequest(4, HandOverRef("CHPTXT4"));
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetChapterRequest().m_bPending, 0);
    EXPECT_EQ(m_pWorld->GetChapterRequest().m_nChapter, 255);
    EXPECT_NE(Active(), static_cast<CEngine*>(pChapter));
    EXPECT_FALSE(m_pWorld->IsInterruptionHold());

    // Requests wait while a session dialog, a dialog mode or the hold keeps
    // the game.
    m_pWorld->QueueChapterRequest(6, HandOverRef("CHPTXT6"));
    m_pWorld->QueueTextScreenRequest(HandOverRef("OSTTEXT"));
    m_pWorld->QueueTravelRequest(102, 4);
    struct Keeper {
        const char* pszLabel;
        std::function<void(bool)> keep;
    } keepers[] = {
        {"a session dialog", [&](bool b) { b ? Settings().SetDialogOwner(102) : Settings().ClearDialogOwner(); }},
        {"a dialog mode", [&](bool b) { m_pGame->GetGameMode().m_nMode = b ? CGameMode::kModeDialog : CGameMode::kModeNone; }},
        {"the hold", [&](bool b) { m_pWorld->SetInterruptionHold(b); }},
    };
    for (const Keeper& k : keepers) {
        SCOPED_TRACE(k.pszLabel);
        k.keep(true);
        m_pWorld->RunHostRequests(*m_pGame);
        EXPECT_EQ(m_pWorld->GetChapterRequest().m_bPending, 1);
        EXPECT_EQ(m_pWorld->GetTextScreenRequest().m_bPending, 1);
        EXPECT_EQ(m_pWorld->GetTravelRequest().m_bPending, 1);
        k.keep(false);
    }
    // The chapter runs and holds the game itself, so the text screen and
    // the travel wait for its hold to end, and so on down the records.
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetChapterRequest().m_bPending, 0);
    EXPECT_EQ(pChapter->GetChapterShown(), 6);
    EXPECT_TRUE(m_pWorld->IsInterruptionHold());
    EXPECT_EQ(m_pWorld->GetTextScreenRequest().m_bPending, 1);
    EXPECT_EQ(m_pWorld->GetTravelRequest().m_bPending, 1);
    m_pWorld->SetInterruptionHold(false);
    BackToWorld();
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetTextScreenRequest().m_bPending, 0);
    EXPECT_EQ(pChapter->GetText(), HandOverRef("OSTTEXT"));
    EXPECT_TRUE(pChapter->IsTextScreen());
    EXPECT_EQ(m_pWorld->GetTravelRequest().m_bPending, 1);
    m_pWorld->SetInterruptionHold(false);
    BackToWorld();
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetTravelRequest().m_bPending, 0);
    // The travel: every player hears of it and the map opens for the party.
    CScreenWorldMap* pMap = m_pApp->GetWorldMapScreen();
    EXPECT_EQ(Active(), static_cast<CEngine*>(pMap));
    EXPECT_EQ(pMap->GetTravelKind(), 1);
    EXPECT_EQ(pMap->GetTravelDirection(), 4);
    EXPECT_EQ(std::string(Messages().GetSentTravelRequests().back()), "select 1 102 4");
    BackToWorld();

    // A movie named in lower case is played upper-cased: "deathand" may be
    // skipped like its upper-case form.
    uint8_t lower[8] = {'d', 'e', 'a', 't', 'h', 'a', 'n', 'd'};
    CResRef movie;
    movie.CopyResRef(lower);
    m_pWorld->QueueMovieRequest(movie);
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetMovieRequest().m_bPending, 0);
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(Player()->IsSkippable());
    EXPECT_EQ(std::string(Player()->GetLastMovie()), "DEATHAND");
    EXPECT_TRUE(m_pWorld->IsInterruptionHold());
    BackToWorld();

    // The rest waits for the hold the movie began.
    m_pWorld->QueueRest(2, 0, 1, 0);
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetRestRequest().m_bPending, 1);
    m_pWorld->SetInterruptionHold(false);
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetRestRequest().m_bPending, 0);
    EXPECT_TRUE(m_pWorld->IsInterruptionHold());
}
