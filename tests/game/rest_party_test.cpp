// The party's rest: periods, healing, timed items, gold, dreams, movies,
// and the rest in a session on the host and on a client.

#include <string>

#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/state_fixture.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketQueue.h"
#include "multiplayer/RestPayloads.h"
#include "resource/ResourceIndex.h"
#include "screens/ScreenChapter.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint32_t kPeriod = 36000;
constexpr uint32_t kMorning = 40000;  // a tick of the day, by day

class RestTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        for (const char* pszTable : {"DRMTXT1.2da", "DRMTXT2.2da"})
            WriteOverride(pszTable, "2DA V1.0\n0\n   TEXT\n0  1\n");
        StartGame();
        m_pGame->SetGameLoaded(1);
        m_pArea = LoadAreaAs(0, "OSTAR1");
        m_pGame->SetVisibleArea(0);
        m_pArea->m_nRestChance[0] = m_pArea->m_nRestChance[1] = 0;
        m_pArea->m_restMovie[0] = m_pArea->m_restMovie[1] = CResRef();
        m_pArea->SetAreaType(0x1);
        m_pWorld = m_pApp->GetWorldScreen();
        m_pApp->SelectEngine(m_pWorld);
        for (const char* pszName : {"DREAM", "CHAPTER"}) {
            CGameVariable variable;
            variable.SetName(pszName);
            variable.m_nValue = 0;
            m_pGame->GetGlobalVariables().Add(variable);
        }
        m_pGame->GetWorldTimer().SetGameTime(kMorning);
        m_pGame->GetOptions().m_bRestHealParty = 0;
        m_pGame->GetOptions().m_nEffectTextLevel = 0;
        SeedRandom(7);
    }

    void TearDown() override
    {
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        GameStateTest::TearDown();
    }

    // Party members with maximum and current hit points.
    std::vector<int32_t> Wounded(const std::vector<std::pair<int16_t, int16_t>>& hitPoints)
    {
        std::vector<int32_t> ids = MakeParty(std::vector<uint32_t>(hitPoints.size(), 0));
        for (size_t i = 0; i < ids.size(); i++) {
            Sprite(ids[i])->GetActiveStats().m_maxHitPoints = hitPoints[i].first;
            Sprite(ids[i])->SetHitPoints(hitPoints[i].second);
        }
        return ids;
    }

    // The rest's object messages in order: "heal <target> <amount>",
    // "action <target> <id>", "trigger <target> <id>".
    std::vector<std::string> RestMessages()
    {
        std::vector<std::string> lines;
        for (int n = 0; n < Handler().GetQueuedCount(); n++) {
            const CObjectMessage* pMessage = Handler().GetQueued(n);
            std::string target = std::to_string(pMessage->GetTarget());
            if (const auto* p = dynamic_cast<const CMessageAddEffect*>(pMessage))
                lines.push_back("heal " + target + " " + std::to_string(p->GetEffect()->GetParam1()));
            else if (const auto* p = dynamic_cast<const CMessageInsertAction*>(pMessage))
                lines.push_back("action " + target + " " + std::to_string(p->GetAction().GetActionId()));
            else if (const auto* p = dynamic_cast<const CMessageAddTrigger*>(pMessage))
                lines.push_back("trigger " + target + " " + std::to_string(p->GetTrigger().GetId()));
        }
        return lines;
    }

    // A first-level cleric at a party position with its hit points and
    // maximum, whose one memorised spell heals nAmount of another (no spell
    // for 0); its id.
    int32_t AddCleric(int16_t nPosition, int16_t nHitPoints, uint16_t nMax, uint32_t nAmount)
    {
        ability_effect_writer::Effect heal;
        heal.opcode = 17, heal.target = 2, heal.timing = 1, heal.param1 = nAmount;
        spl_writer::Ability ability;
        ability.effects = {heal};
        spl_writer::Spell spell;
        spell.type = 2;
        spell.abilities = {ability};
        const spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride("OSHEAL.spl", std::string(bytes.begin(), bytes.end()));
        // The game is running: the new file joins the index.
        RescanOverrides("OSHEAL", "spl");
        cre_writer::Creature c;
        c.klass = 3;
        c.hitPoints = nHitPoints, c.maxHitPoints = nMax;
        if (nAmount != 0) {
            c.known = {{"OSHEAL", 0, 0}};
            c.infos = {{0, 1, 1, 0, 0, 1}};
            c.memorized = {{"OSHEAL", 1}};
        }
        std::vector<uint8_t> record = cre_writer::Write(c);
        auto* pCleric = new CGameSprite(record.data(), uint32_t(record.size()), "cleric");
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pCleric->GetId(), nPosition));
        return pCleric->GetId();
    }

    std::vector<std::string> Rested(int32_t nId, uint32_t nAmount)
    {
        std::string id = std::to_string(nId);
        return {"heal " + id + " " + std::to_string(nAmount), "action " + id + " 96", "trigger " + id + " 147"};
    }

    // The heal amounts of the rest's heal effects, in order.
    std::vector<uint32_t> HealAmounts()
    {
        std::vector<uint32_t> amounts;
        for (const auto* p : Queued<CMessageAddEffect>())
            amounts.push_back(p->GetEffect()->GetParam1());
        return amounts;
    }

    // Before another rest of a table: no messages, the morning again.
    void Reset(uint32_t bHealParty, uint32_t nGold)
    {
        Handler().FlushQueue();
        m_pGame->GetWorldTimer().SetGameTime(kMorning);
        m_pGame->GetOptions().m_bRestHealParty = bHealParty;
        m_pGame->GetGameMode().m_nPartyGold = nGold;
    }

    void SetChapterAndDream(int32_t nChapter, int32_t nDream)
    {
        m_pGame->GetGlobalVariables().Find("CHAPTER")->m_nValue = nChapter;
        m_pGame->GetGlobalVariables().Find("DREAM")->m_nValue = nDream;
    }

    uint32_t Time() { return m_pGame->GetWorldTimer().GetGameTime(); }
    std::string Movie() { return std::string(m_pApp->GetMoviePlayerScreen()->GetLastMovie()); }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }

    CGameArea* m_pArea = nullptr;
    CScreenWorld* m_pWorld = nullptr;
};

TEST_F(RestTest, RestOnePeriodHealsEveryoneInOrderAndRunsDownTimedItems)
{
    std::vector<int32_t> ids = Wounded({{30, 10}, {30, 29}});
    cre_writer::Creature c;
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* pFamiliar = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "familiar");
    ASSERT_TRUE(m_pGame->AddGlobalCreature2(pFamiliar->GetId()));
    CGameSprite* pFirst = Sprite(ids[0]);
    CItem*(&items)[CGameSpriteEquipment::kSlots] = pFirst->GetEquipment().m_items;
    items[1] = new CItem(CResRef(), 0, 0, 0, 40000, 0);
    items[2] = new CItem(CResRef(), 0, 0, 0, 36000, 0);
    items[10] = new CItem(CResRef(), 0, 0, 0, 5, 0);
    items[11] = new CItem(CResRef(), 0, 0, 0, 0, 0);

    EXPECT_EQ(m_pGame->Rest(255, 3, 0, 0, 0), 1);

    EXPECT_EQ(Time(), kMorning + kPeriod);
    std::vector<std::string> expected;
    for (int32_t nId : ids)
        for (const std::string& line : Rested(nId, 3))
            expected.push_back(line);
    expected.push_back("trigger " + std::to_string(m_pArea->GetScriptRunnerId()) + " 147");
    expected.push_back("trigger " + std::to_string(m_pGame->GetGameScriptRunner()) + " 147");
    for (const std::string& line : Rested(pFamiliar->GetId(), 3))
        expected.push_back(line);
    EXPECT_EQ(RestMessages(), expected);
    ASSERT_NE(items[1], nullptr);
    EXPECT_EQ(items[1]->GetExpiry(), 4000);
    EXPECT_EQ(items[2], nullptr) << "its time was up";
    ASSERT_NE(items[10], nullptr);
    EXPECT_EQ(items[10]->GetExpiry(), 5) << "the fist slot keeps its time";
    ASSERT_NE(items[11], nullptr);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
}

TEST_F(RestTest, RestPeriodsUnderHealPartyOnRest)
{
    struct Case {
        const char* name;
        uint32_t bHealParty;
        int16_t nHitPoints;    // of 30
        uint8_t bInn;
        uint32_t nGold, nCost;
        int32_t nPeriods;
        uint32_t nGoldLeft;
    };
    const Case cases[] = {
        {"off: one period", 0, 20, 0, 0, 0, 1, 0},
        {"on, nobody wounded beyond the margin", 1, 29, 0, 0, 0, 1, 0},
        // Wound 5, quality 1: periods go on until the margin reaches 5.
        {"on, wounded", 1, 25, 0, 0, 0, 5, 0},
        // The inn stops when the gold is not above (n + 1) x cost.
        {"inn, gold for two", 1, 25, 1, 25, 10, 2, 5},
        {"inn, gold for three exactly", 1, 25, 1, 30, 10, 2, 10},
        {"inn, the first period always paid", 1, 25, 1, 5, 10, 1, 0},
    };
    std::vector<int32_t> ids = Wounded({{30, 30}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.bHealParty, c.nGold);
        Sprite(ids[0])->SetHitPoints(c.nHitPoints);
        m_pGame->Rest(255, 1, c.bInn, 0, c.nCost);
        EXPECT_EQ(Time(), kMorning + kPeriod * uint32_t(c.nPeriods));
        EXPECT_EQ(HealAmounts(), std::vector<uint32_t>{uint32_t(c.nPeriods)});
        EXPECT_EQ(m_pGame->GetPartyGold(), c.nGoldLeft);
    }
}

TEST_F(RestTest, RestHealWithSpellsFeedsThePeriodsAndTheText)
{
    const std::vector<int32_t> ids = {AddCleric(0, 10, 40, 0), AddCleric(1, 40, 40, 12)};
    m_pGame->GetOptions().m_nEffectTextLevel = 0x10;
    m_pGame->GetOptions().m_bRestHealParty = 1;

    m_pGame->Rest(255, 1, 0, 0, 0);

    // The healer casts its heal of 12 in the first period, then has it back
    // in each later one: 10 + 12 = 22, then 34, then full after the third.
    EXPECT_EQ(Sprite(ids[0])->GetHitPoints(), 40);
    auto texts = Queued<CMessageDisplayText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), 54347);
    EXPECT_EQ(texts[0]->GetTextColor(), 0xC8FFC8u);

    // Without the text bit, or with nobody healed, no text.
    Handler().FlushQueue();
    m_pGame->GetOptions().m_nEffectTextLevel = 0;
    Sprite(ids[0])->SetHitPoints(10);
    m_pGame->Rest(255, 1, 0, 0, 0);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    m_pGame->GetOptions().m_nEffectTextLevel = 0x10;
    CResRef heal;
    heal = "OSHEAL";
    Sprite(ids[1])->RemoveSpell(heal);
    m_pGame->Rest(255, 1, 0, 0, 0);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
}

TEST_F(RestTest, RestInterruptedPassesNoTimeButStillPlaysTheMovie)
{
    Wounded({{30, 10}});
    m_pArea->m_nRestChance[0] = m_pArea->m_nRestChance[1] = 100;
    m_pGame->GetOptions().m_nEffectTextLevel = 0x10;
    m_pGame->GetGameMode().m_nPartyGold = 100;

    EXPECT_EQ(m_pGame->Rest(255, 1, 0, 1, 0), 0);
    EXPECT_EQ(Time(), kMorning);
    EXPECT_TRUE(RestMessages().empty());
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    EXPECT_EQ(Movie(), "REST");

    // An inn's room and a rest that may not be interrupted are not rolled.
    m_pGame->Rest(255, 1, 1, 0, 10);
    EXPECT_EQ(Time(), kMorning + kPeriod);
    EXPECT_EQ(m_pGame->GetPartyGold(), 90u);
    m_pGame->SetRestUninterruptible(true);
    m_pGame->Rest(255, 1, 0, 0, 0);
    EXPECT_EQ(Time(), kMorning + 2 * kPeriod);
}

TEST_F(RestTest, RestMovieByPlaceAndTimeOfDay)
{
    struct Case {
        const char* name;
        uint16_t nType;
        uint8_t bInn;
        const char* pszDay;
        const char* pszNight;
        uint32_t nTime;
        const char* pszMovie;
    };
    const uint32_t kNight = 100000;
    const Case cases[] = {
        {"inn", 0x20, 1, "", "", kMorning, "RESTINN"},
        {"dungeon", 0x21, 0, "", "", kMorning, "RESTDUNG"},
        {"forest", 0x10, 0, "", "", kMorning, "REST"},
        {"city", 0x8, 0, "", "", kMorning, "REST"},
        {"indoors", 0x80, 0, "", "", kMorning, "RESTINN"},
        {"outdoors", 0x1, 0, "", "", kMorning, "REST"},
        {"the area's own by day", 0x20, 1, "OSTDAY", "OSTNIGHT", kMorning, "OSTDAY"},
        {"the area's own by night", 0x20, 0, "OSTDAY", "OSTNIGHT", kNight, "OSTNIGHT"},
        {"dawn counts as day", 0x1, 0, "OSTDAY", "OSTNIGHT", 27000, "OSTDAY"},
        {"dusk counts as night", 0x1, 0, "OSTDAY", "OSTNIGHT", 94500, "OSTNIGHT"},
        {"no night movie", 0x1, 0, "OSTDAY", "", kNight, "REST"},
    };
    Wounded({{30, 30}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pArea->SetAreaType(c.nType);
        m_pArea->m_restMovie[0] = c.pszDay;
        m_pArea->m_restMovie[1] = c.pszNight;
        m_pApp->GetCursor()->SetVisible(true);
        m_pApp->SelectEngine(m_pWorld);
        // After the hand-over: leaving the world screen stops the clock,
        // which takes its tick back.
        m_pGame->GetWorldTimer().SetGameTime(c.nTime);
        EXPECT_EQ(m_pGame->Rest(255, 1, c.bInn, 1, 0), 0);
        EXPECT_EQ(Movie(), c.pszMovie);
        EXPECT_TRUE(m_pApp->GetMoviePlayerScreen()->IsSkippable());
        // None of these movies is installed: the world screen shows the
        // pointer the rest hid again.
        EXPECT_TRUE(m_pApp->GetCursor()->IsVisible());
    }
}

TEST_F(RestTest, RestDreamsUpToTheChapterNeverTwiceInARow)
{
    Wounded({{30, 30}});
    SetChapterAndDream(2, 0);
    // Dream 1 lies below the chapter: it comes at once, on the chapter screen.
    EXPECT_EQ(m_pGame->Rest(255, 1, 0, 1, 0), 0);
    EXPECT_EQ(m_pGame->GetDreamValue(), 1);
    EXPECT_TRUE(m_pGame->GetDreamOnLastRest());
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetChapterScreen()));
    EXPECT_EQ(m_pApp->GetChapterScreen()->GetDreamMode(), 1);
    EXPECT_TRUE(Movie().empty()) << "a dream takes the movie's place";

    // The chapter's own dream never on the rest right after a dream.
    m_pApp->SelectEngine(m_pWorld);
    EXPECT_EQ(m_pGame->Rest(255, 1, 0, 0, 0), 1);
    EXPECT_EQ(m_pGame->GetDreamValue(), 1);
    EXPECT_FALSE(m_pGame->GetDreamOnLastRest());

    // Then one chance in three each rest.
    int nRests = 0;
    while (m_pGame->GetDreamValue() == 1 && nRests < 60) {
        m_pGame->Rest(255, 1, 0, 0, 0);
        nRests++;
    }
    EXPECT_EQ(m_pGame->GetDreamValue(), 2);
    EXPECT_GT(nRests, 0);
    EXPECT_LT(nRests, 60);
    // Past the chapter nothing more to dream.
    m_pApp->SelectEngine(m_pWorld);
    m_pGame->SetDreamOnLastRest(false);
    EXPECT_EQ(m_pGame->Rest(255, 1, 0, 0, 0), 1);
    EXPECT_EQ(m_pGame->GetDreamValue(), 2);
}

// ---- In a session ----

class RestSessionTest : public RestTest {
protected:
    std::vector<uint8_t> Request(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
    {
        return rest_payloads::WriteRequest(CRestPayload{255, nQuality, bInn, bMovie, nCost});
    }

    std::vector<uint8_t> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        for (const CPacket& packet : Packets().GetSent())
            if (packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                return packet.m_payload;
        return {};
    }
};

TEST_F(RestSessionTest, RestRequestOfAClientStartsOrQueuesOnTheHostWithPermissionOnly)
{
    OpenSession(0);
    Wounded({{30, 30}});
    CMultiplayerSettings& settings = m_pGame->GetMultiplayerSettings();
    settings.SetPermission(1, 6, true);
    settings.SetPermission(2, 6, false);

    // A player without the permission, and a short payload: dropped.
    Packets().Inject(103, 'r', 'R', Request(1, 0, 1, 0));
    std::vector<uint8_t> shortPayload = Request(1, 0, 1, 0);
    shortPayload.pop_back();
    Packets().Inject(102, 'r', 'R', shortPayload);
    Messages().ProcessPackets();
    EXPECT_EQ(Time(), kMorning);
    EXPECT_EQ(Packets().CountSent('r', 'A'), 0);
    EXPECT_FALSE(m_pWorld->IsInterruptionHold());

    // With a dialog running the host keeps the rest for later.
    settings.SetDialogOwner(102);
    Packets().Inject(102, 'r', 'R', Request(2, 0, 1, 0));
    Messages().ProcessPackets();
    EXPECT_EQ(m_pWorld->GetRestRequest().m_bPending, 1);
    EXPECT_EQ(Time(), kMorning);
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetRestRequest().m_bPending, 1);

    // Once it is over the rest starts, is announced, and holds the game
    // until every player reached the rest's end.
    settings.ClearDialogOwner();
    m_pWorld->RunHostRequests(*m_pGame);
    EXPECT_EQ(m_pWorld->GetRestRequest().m_bPending, 0);
    // The hold's pause stopped the clock first, which steps it back a tick.
    EXPECT_EQ(Time(), kMorning + kPeriod - 1);
    // The dream number is the host's "DREAM" value when no new one comes.
    EXPECT_EQ(Sent('r', 'A'), rest_payloads::WriteAnnounce(CRestPayload{0, 2, 0, 1, 0}));
    EXPECT_EQ(Movie(), "REST");
    EXPECT_TRUE(m_pWorld->IsInterruptionHold());
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_FALSE(m_pWorld->ReleaseInterruptionHold());
    for (int32_t nPlayer : {102, 103})
        Packets().Inject(nPlayer, 'S', 'S', {'S', '1'});
    // One report taken per frame, the first missing player's: the third
    // frame finds both.
    EXPECT_FALSE(m_pWorld->ReleaseInterruptionHold());
    EXPECT_FALSE(m_pWorld->ReleaseInterruptionHold());
    EXPECT_TRUE(m_pWorld->ReleaseInterruptionHold());
    EXPECT_FALSE(m_pWorld->IsInterruptionHold());
    EXPECT_FALSE(m_pWorld->IsPaused());
}

TEST_F(RestSessionTest, RestHealAmountsOnTheHostUnderBothRules)
{
    OpenSession(0);
    std::vector<int32_t> ids = Wounded({{30, 20}, {30, 26}});
    struct Case {
        const char* name;
        uint32_t bHealParty;
        uint8_t bInn;
        uint32_t nGold;
        uint32_t nPeriods;
        uint32_t nAmount;
    };
    const Case cases[] = {
        {"off: quality x periods", 0, 0, 0, 1, 2},
        // Wounds 10 + 4: 2 x 2 in the first period, 2 in each later one.
        {"on: until every wound is covered", 1, 0, 0, 6, 1000},
        // The gold lasts two periods: 4 + 2 of 14, shared by two.
        {"on, the inn's gold ends it early", 1, 1, 25, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.bHealParty, c.nGold);
        m_pGame->Rest(255, 2, c.bInn, 0, 10);
        EXPECT_EQ(Time(), kMorning + kPeriod * c.nPeriods);
        EXPECT_EQ(HealAmounts(), (std::vector<uint32_t>{c.nAmount, c.nAmount}));
    }
}

TEST_F(RestSessionTest, RestOnAClientAsksTheHostThenRestsAsAnnounced)
{
    OpenSession(1);
    std::vector<int32_t> ids = Wounded({{30, 10}});

    // The client asks and waits: nothing passes here.
    EXPECT_EQ(m_pGame->RequestRest(255, 1, 0, 1, 0), 1);
    EXPECT_EQ(Sent('r', 'R'), Request(1, 0, 1, 0));
    EXPECT_EQ(Packets().GetSent().front().m_nPlayerId, 101);
    EXPECT_EQ(Time(), kMorning);

    // An announcement from another client is not the host's.
    Packets().Clear();
    std::vector<uint8_t> announce = rest_payloads::WriteAnnounce(CRestPayload{255, 1, 0, 0, 0});
    Packets().Inject(103, 'r', 'A', announce);
    Messages().ProcessPackets();
    EXPECT_EQ(Packets().CountSent('S', 'S'), 0);

    // The host's: the client heals nobody and passes no time (the host's
    // messages do), reaches the rest's end and reports it.
    Packets().Inject(101, 'r', 'A', announce);
    Messages().ProcessPackets();
    EXPECT_EQ(Time(), kMorning);
    EXPECT_TRUE(RestMessages().empty());
    EXPECT_EQ(Sent('S', 'S'), (std::vector<uint8_t>{'S', '1'}));
    EXPECT_EQ(Packets().CountSent('r', 'R'), 0) << "the announcement is not asked for again";
    EXPECT_FALSE(Messages().IsApplyingRestAnnouncement());

    // With the host's dream the client shows it.
    Packets().Clear();
    SetChapterAndDream(2, 0);
    Packets().Inject(101, 'r', 'A', rest_payloads::WriteAnnounce(CRestPayload{2, 1, 0, 1, 0}));
    Messages().ProcessPackets();
    EXPECT_EQ(m_pGame->GetDreamValue(), 2);
    EXPECT_FALSE(m_pGame->GetDreamOnLastRest()) << "only the host keeps the dream's turn";
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetChapterScreen()));
    EXPECT_EQ(Packets().CountSent('S', 'S'), 0);
}

}  // namespace
