// A creature's entry into an area and its departure, with every count and
// registration they keep, and its per-tick update: expiry, schedule, the
// idle line, rolls, item expiry, state messages, sighting, standing still,
// the hit pulse and the sequence state machine. Areas from the area writer
// over SR bitmaps, a driven world clock and a seeded generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "effects/GameEffect.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "game/game_fixture.h"
#include "game/wmp_writer.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "projectile/ParticleEmitter.h"
#include "script/VariableTable.h"

namespace {

// An animation whose sequence ends when the test says so.
class CTickProbeAnimation : public CCreatureAnimation {
public:
    explicit CTickProbeAnimation(uint16_t nId) { m_animationID = nId; }
    uint8_t GetMoveType() override { return m_nMoveType; }
    uint8_t GetMoveScale() override { return 8; }
    uint8_t GetPersonalSpace() override { return 3; }
    const char* GetSndAmbient(char* p) override { return std::strcpy(p, ""); }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
    int16_t SetSequence(int16_t n) override { return n; }
    bool IsEndOfSequence() override { return m_bEnd; }
    bool IsPastEndOfSequence() override { return m_bEnd; }
    void IncrementFrame() override { m_nFrames++; }
    void DecrementFrame() override { m_nFrames--; }

    uint8_t m_nMoveType = 0;
    bool m_bEnd = false;
    int m_nFrames = 0;
};

constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kStateLying = 0x1;

class SpriteAreaTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        srand(72);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSTICK", search_bitmap::Grid(40, 40, 1), 640, 480);
        Clock().StartTime();
    }

    CTimerWorld& Clock() { return m_pGame->GetWorldTimer(); }
    CObjectMessageHandler& Messages() { return m_pApp->GetObjectMessageHandler(); }

    // A creature of the record with a probe animation, not yet in an area.
    CGameSprite* Make(const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "ticker");
        auto* pProbe = new CTickProbeAnimation(0x6000);
        pSprite->GetAnimation().Adopt(pProbe);
        m_probes[pSprite] = pProbe;
        return pSprite;
    }
    // The same, entered at the point (list kind nList), listed and owned
    // by the area.
    CGameSprite* Enter(CPoint pt, const cre_writer::Creature& c = cre_writer::Creature(), uint8_t nList = 0)
    {
        CGameSprite* p = Make(c);
        p->AddToArea(m_pArea, pt, 0, nList);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        return p;
    }
    CTickProbeAnimation& Probe(CGameSprite* p) { return *m_probes[p]; }
    bool Resolves(int32_t nId)
    {
        CGameObject* pObject = nullptr;
        return CObjectTable::GetObject(nId, pObject) == 0 && pObject != nullptr;
    }
    // Standing and moving occupants of a cell, from its flag byte.
    uint8_t Occupants(CPoint cell) { return uint8_t(m_pArea->GetSearchMap().GetCellFlags(cell) >> 1); }
    bool InCircles(CGameSprite* p)
    {
        const auto& ids = m_pArea->GetSelectionCircles();
        return std::find(ids.begin(), ids.end(), p->GetId()) != ids.end();
    }
    // The state messages sent to the other machines, oldest first.
    std::vector<std::unique_ptr<CMessageCreatureState>> SentStates()
    {
        std::vector<std::unique_ptr<CMessageCreatureState>> states;
        for (const CPacket& packet : m_pApp->GetNetwork().GetPacketQueue().GetSent()) {
            if (packet.m_nCode1 != 'C' || packet.m_nCode2 != CMessageCreatureState::kSubtype)
                continue;
            states.push_back(std::make_unique<CMessageCreatureState>());
            EXPECT_TRUE(states.back()->Unmarshal(packet.m_payload.data(), uint32_t(packet.m_payload.size())));
        }
        return states;
    }
    int CountQueued(uint8_t nSubtype)
    {
        int n = 0;
        for (int i = 0; i < Messages().GetQueuedCount(); i++)
            n += Messages().GetQueued(i)->GetSubtype() == nSubtype ? 1 : 0;
        return n;
    }
    // A party member at the point: persistent, in the party, a viewer.
    CGameSprite* Member(CPoint pt)
    {
        CGameSprite* p = Make();
        m_pGame->AddCharacterToParty(p->GetId(), -1);
        p->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        return p;
    }

    CGameArea* m_pArea = nullptr;
    std::map<CGameSprite*, CTickProbeAnimation*> m_probes;
};

// ---- Entering ----

TEST_F(SpriteAreaTest, AreaEnterRegistersByListKind)
{
    const struct {
        uint8_t nList;
        uint32_t nState;
        bool bOnMap, bCircles;
        uint8_t nCellCount;
    } cases[] = {
        {0, 0, true, true, 0},
        {0, kStateDead, true, false, 0},
        {1, kStateLying, true, true, 0},
        {1, 0, false, false, 1},  // lying without bit 0x1: only the cell count
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const CPoint pt(40 + 120 * n++, 200);
        cre_writer::Creature rec;
        rec.state = c.nState;
        CGameSprite* p = Enter(pt, rec, c.nList);
        EXPECT_EQ(p->IsOnSearchMap(), c.bOnMap);
        EXPECT_EQ(Occupants(CAreaSearchMap::PixelToSearchCell(pt)) != 0, c.bOnMap);
        EXPECT_EQ(InCircles(p), c.bCircles);
        EXPECT_EQ(m_pArea->GetCellCount(pt), c.nCellCount);
        EXPECT_EQ(p->GetFixedPos(), CPoint(pt.x * 1024, pt.y * 4096 / 3));
        EXPECT_EQ(p->GetAreaName().GetResRefStr(), CString("OSTICK"));
        EXPECT_TRUE(p->GetEvaluateEffects());
    }
    // An inactive creature holds none of them.
    CGameSprite* p = Make();
    p->SetActivityFlagC(false);
    p->AddToArea(m_pArea, CPoint(600, 400), 0, 0);
    EXPECT_FALSE(p->IsOnSearchMap());
    EXPECT_FALSE(InCircles(p));
    m_pArea->AdoptActor(p);
}

TEST_F(SpriteAreaTest, AreaEnterPartyCountsViewerAndVisitedArea)
{
    wmp_writer::Page page;
    wmp_writer::Area a;
    a.name = "OSTICK";
    page.areas = {a};
    std::vector<uint8_t> bytes = wmp_writer::Write({page});
    ASSERT_TRUE(m_pGame->GetWorldMap().ReadFromData(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), 255) << "not counted since the load";

    CGameSprite* p = Member(CPoint(100, 100));
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), 1) << "255 counts up to 1";
    EXPECT_TRUE(m_pArea->GetVisibility().HasViewer(p->GetId()));
    EXPECT_EQ(p->GetLastViewerPos(), CPoint(100, 100));
    EXPECT_NE(m_pGame->GetWorldMap().GetArea(0, 0).m_dwFlags & CWorldMapAreaEntry::kVisited, 0u);
    EXPECT_EQ(m_pGame->GetGameMode().m_modeArea.GetResRefStr(), CString("OSTICK"));
    EXPECT_EQ(m_pGame->GetGameMode().m_nModeValue, -1);

    const int32_t nId = p->GetId();
    p->RemoveFromArea();
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), 0);
    EXPECT_FALSE(m_pArea->GetVisibility().HasViewer(nId));
    EXPECT_TRUE(Resolves(nId)) << "a party member outlives its departure";
    EXPECT_EQ(p->GetPosition(), CPoint(100, 100)) << "and keeps its x and y";
    EXPECT_EQ(p->GetArea(), nullptr);
    p->RemoveFromArea();  // in no area: nothing
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), 0) << "never below 0";
}

TEST_F(SpriteAreaTest, AreaEnterSpawnedCountAndAnnouncement)
{
    cre_writer::Creature rec;
    CGameSprite* pSpawned = Make(rec);
    pSpawned->SetSpawned(1);
    pSpawned->AddToArea(m_pArea, CPoint(100, 100), 0, 0);
    m_pArea->AdoptActor(pSpawned);
    EXPECT_EQ(m_pArea->m_nSpawnedCount, 1);
    rec.state = kStateDead;
    CGameSprite* pDead = Make(rec);
    pDead->SetSpawned(1);
    pDead->AddToArea(m_pArea, CPoint(200, 100), 0, 1);
    m_pArea->AdoptActor(pDead);
    EXPECT_EQ(m_pArea->m_nSpawnedCount, 1) << "the dead are not counted";
    m_pArea->UpdateObjectLists();
    pSpawned->RemoveFromArea();
    EXPECT_EQ(m_pArea->m_nSpawnedCount, 0);

    // In a session an entry goes out as an object add and a state message,
    // but not while a saved game loads.
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    packets.Clear();
    Messages().FlushQueue();
    for (const uint8_t bLoading : {1, 0}) {
        m_pGame->SetLoadingGame(bLoading);
        CGameSprite* p = Make();
        p->SetControllingPlayer(101);
        p->AddToArea(m_pArea, CPoint(bLoading ? 300 : 400, 100), 0, 0);
        m_pArea->AdoptActor(p);
        EXPECT_EQ(packets.CountSent('O', 'A'), 1 - bLoading);
        EXPECT_EQ(SentStates().size(), size_t(1 - bLoading));
    }
}

// ---- Leaving ----

TEST_F(SpriteAreaTest, AreaLeaveCountVariablesByKind)
{
    const struct {
        uint8_t nGender;
        uint32_t nState;
        const char* pszVariable;
        bool bElsewhere;
        int32_t nAfter;
    } cases[] = {
        {8, 0, "EXTRACOUNT", false, 2},
        {8, kStateDead, "EXTRACOUNT", false, 3},  // the death effects count the dead
        {9, 0, "EXTRACOUNT", false, 3},
        {18, 0, "EXTRACOUNT10", false, 2},
        {10, 0, "EXTRACOUNT", false, 3},          // its own variable is missing
        {8, 0, "EXTRACOUNT", true, 3},            // its controller counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nGender) + " " + c.pszVariable);
        m_pArea->GetVariables().Clear();
        CGameVariable count;
        count.SetName(c.pszVariable);
        count.m_nValue = 3;
        m_pArea->GetVariables().Add(count);
        if (c.bElsewhere)
            OpenSession(0);
        cre_writer::Creature rec;
        rec.gender = c.nGender;
        rec.state = c.nState;
        CGameSprite* p = Enter(CPoint(200, 200), rec);
        if (c.bElsewhere)
            p->SetControllingPlayer(102);
        p->RemoveFromArea();
        Messages().Update();
        ASSERT_NE(m_pArea->GetVariables().Find(c.pszVariable), nullptr);
        EXPECT_EQ(m_pArea->GetVariables().Find(c.pszVariable)->m_nValue, c.nAfter);
        EXPECT_EQ(m_pArea->GetVariables().Find("EXTRACOUNT2"), nullptr) << "a missing variable is not made";
        if (c.bElsewhere)
            m_pApp->GetNetwork().CloseSession(true);
    }
}

TEST_F(SpriteAreaTest, AreaLeaveDeletesTheCreatureOfTheAreaAndUndoesEachRegistration)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    const int32_t nId = p->GetId();
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(CPoint(200, 200));
    ASSERT_NE(Occupants(cell), 0);
    p->SpawnHitEffect(0, 3, 7);
    m_pArea->m_nNoticedCount = 1;
    p->RemoveFromArea();  // deletes it: not touched again
    EXPECT_FALSE(Resolves(nId));
    EXPECT_EQ(Occupants(cell), 0);
    EXPECT_TRUE(m_pArea->GetSelectionCircles().empty());
    m_pArea->UpdateObjectLists();
    EXPECT_TRUE(m_pArea->GetLiveList(0).IsEmpty());

    // A walker and a pushed creature of the game's lists leave standing
    // ready, without path, search or home cell, facing where they turned.
    for (int nCase = 0; nCase < 2; nCase++) {
        CGameSprite* q = Enter(CPoint(300, 300));
        ASSERT_TRUE(m_pGame->AddGlobalCreature(q->GetId()));
        EXPECT_TRUE(q->IsPersistent()) << "the game's lists keep it";
        q->SetDirection(6);
        if (nCase == 0) {
            q->SetPathNodes({1, 2, 3});
            q->SetSequence(10);
        } else {
            q->SetBump(5, CPoint(18, 25));
        }
        q->RemoveFromArea();
        ASSERT_TRUE(Resolves(q->GetId()));
        EXPECT_EQ(q->GetCurrentSequence(), 7);
        EXPECT_EQ(q->GetPath(), nullptr);
        EXPECT_EQ(q->GetPathRequest(), nullptr);
        EXPECT_EQ(q->GetBumpWait(), 0);
        EXPECT_EQ(q->GetBumpHome(), CPoint(-1, -1));
        EXPECT_EQ(q->GetDesiredDirection(), q->GetFacing());
        EXPECT_FALSE(m_pGame->IsGlobalCreature(q->GetId())) << "leaving takes it off the global list";
    }
}

TEST_F(SpriteAreaTest, AreaLeavePersistentMemberInSessionIsAnnouncedWithoutArea)
{
    OpenSession(0);
    CGameSprite* p = Member(CPoint(160, 120));
    p->SetControllingPlayer(101);
    m_pApp->GetNetwork().GetPacketQueue().Clear();
    p->RemoveFromArea();
    const auto states = SentStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]->GetPosition(), CPoint(-1, -1));
    EXPECT_TRUE(states[0]->IsForArea("ANYWHERE")) << "no area";
    EXPECT_EQ(p->GetPosition(), CPoint(160, 120));
}

TEST_F(SpriteAreaTest, ReleaseCountersAtDeath)
{
    CGameSprite* p = Enter(CPoint(100, 100));
    p->SetSpawned(1);
    m_pArea->m_nSpawnedCount = 4;
    m_pArea->m_nInfravisionCount = 2;
    p->m_bInDarkness = 1;
    p->SetBump(3, CPoint(2, 2));
    ASSERT_TRUE(m_pGame->AddGlobalCreature(p->GetId()));
    p->ReleaseAreaCounters(true);
    EXPECT_EQ(m_pArea->m_nSpawnedCount, 3);
    EXPECT_EQ(m_pArea->m_nInfravisionCount, 1);
    EXPECT_EQ(p->GetBumpWait(), 0);
    EXPECT_TRUE(m_pGame->IsGlobalCreature(p->GetId())) << "kept by opcode 211's release";
    p->ReleaseAreaCounters(false);
    EXPECT_FALSE(m_pGame->IsGlobalCreature(p->GetId()));
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), 128);
    EXPECT_EQ(p->GetStoredAIType().GetEnemyAlly(), 128);
}

TEST_F(SpriteAreaTest, HitEmitterForSizeSevenBloodForTheOthers)
{
    CGameSprite* p = Enter(CPoint(100, 100));
    const struct {
        uint16_t nSize;
        const char* pszBlood;
    } cases[] = {{3, "large"}, {4, "medium"}, {5, "small"}};
    for (const auto& c : cases) {
        p->GetImpactVisual().m_pMain.reset();
        p->SpawnHitEffect(0, 2, c.nSize);
        EXPECT_NE(p->GetImpactVisual().m_pMain, nullptr) << c.pszBlood;
    }
    EXPECT_TRUE(p->GetEmitters().empty());
    p->GetImpactVisual().m_pMain.reset();
    p->SpawnHitEffect(0, 9, 7);
    ASSERT_EQ(p->GetEmitters().size(), 1u);
    EXPECT_EQ(p->GetEmitters()[0]->GetKind(), 7);
    EXPECT_EQ(p->GetEmitters()[0]->GetDirection(), 9);
    EXPECT_EQ(p->GetImpactVisual().m_pMain, nullptr) << "no blood with the spray";
    EXPECT_TRUE(p->GetEmitters()[0]->HasParticles()) << "the spray is thrown when it is made";
    // The update runs the emitter until its last drop and splash are gone.
    int32_t nTicks = 0;
    while (!p->GetEmitters().empty() && nTicks < 1000) {
        p->AIUpdate();
        nTicks++;
    }
    EXPECT_TRUE(p->GetEmitters().empty());
    EXPECT_GT(nTicks, 2);
}

// A creature that joined the party or the game's lists since the last load
// survives its next area change.
TEST_F(SpriteAreaTest, AreaLeaveKeepsCreaturesThatJoinedThePartyOrTheLists)
{
    for (int nList = 0; nList < 3; nList++) {
        CGameSprite* p = Enter(CPoint(200, 200));
        ASSERT_FALSE(p->IsPersistent());
        const int32_t nId = p->GetId();
        if (nList == 0)
            ASSERT_TRUE(m_pGame->AddCharacterToParty(nId, -1));
        else if (nList == 1)
            ASSERT_TRUE(m_pGame->AddGlobalCreature(nId));
        else
            ASSERT_TRUE(m_pGame->AddGlobalCreature2(nId));
        p->RemoveFromArea();
        EXPECT_TRUE(Resolves(nId)) << nList;
    }
}

// Under the sanitizers: creatures deleting themselves while the area walks
// its list, by expiry and by a departure asked for.
TEST_F(SpriteAreaTest, AreaLeaveSelfDeletionWhileTheAreaWalksItsList)
{
    std::vector<CGameSprite*> crowd;
    for (int i = 0; i < 6; i++) {
        crowd.push_back(Enter(CPoint(50 + 80 * i, 300)));
        crowd.back()->SetUpdateMask(0);  // due on every tick
    }
    const int32_t nExpired = crowd[1]->GetId(), nAsked = crowd[4]->GetId();
    crowd[1]->SetExpiryTime(0);
    crowd[4]->RequestClearActions(1);
    Clock().SetGameTime(Clock().GetGameTime() + 10);
    for (int n = 0; n < 4; n++)
        m_pArea->AIUpdate();
    EXPECT_FALSE(Resolves(nExpired));
    EXPECT_FALSE(Resolves(nAsked));
    EXPECT_TRUE(Resolves(crowd[0]->GetId()));
    int nListed = 0;
    for (POSITION pos = m_pArea->GetLiveList(0).GetHeadPosition(); pos != nullptr;)
        nListed += m_pArea->GetLiveList(0).GetNext(pos) != CGameArea::kLeaving ? 1 : 0;
    EXPECT_EQ(nListed, 4);
}

// ---- The update ----

TEST_F(SpriteAreaTest, CreatureTickExpiryAndClock)
{
    CGameSprite* pNever = Enter(CPoint(100, 100));
    CGameSprite* pPast = Enter(CPoint(200, 100));
    CGameSprite* pSeen = Enter(CPoint(300, 100));
    pNever->SetExpiryTime(-1);
    pPast->SetExpiryTime(5);
    pSeen->SetExpiryTime(5);
    Clock().SetGameTime(Clock().GetGameTime() + 100);
    const int32_t nPast = pPast->GetId();
    Clock().StopTime();
    pPast->AIUpdate();
    EXPECT_TRUE(Resolves(nPast)) << "the stopped clock expires nothing";
    Clock().StartTime();
    pSeen->m_nSightedCountdown = 8;  // present by schedule and seen lately
    pNever->AIUpdate();
    pPast->AIUpdate();
    pSeen->AIUpdate();
    EXPECT_TRUE(Resolves(pNever->GetId()));
    EXPECT_FALSE(Resolves(nPast));
    EXPECT_TRUE(Resolves(pSeen->GetId()));
}

TEST_F(SpriteAreaTest, ScheduleAppearAfterEightUnseenUpdates)
{
    CGameSprite* p = Enter(CPoint(160, 120));
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(CPoint(160, 120));
    const uint32_t nHour = Clock().GetCurrentHour();
    p->SetSchedule(0x7FFFFFFF & ~(1u << nHour));
    p->AIUpdate();
    EXPECT_FALSE(p->GetActivityFlagA()) << "gone at an hour not its own";
    EXPECT_EQ(Occupants(cell), 0);
    EXPECT_FALSE(InCircles(p));

    p->SetSchedule(0x7FFFFFFF);
    p->m_nSightedCountdown = 8;  // a party member watches its spot
    int nUpdates = 0;
    while (!p->GetActivityFlagA() && nUpdates < 20) {
        p->AIUpdate();
        nUpdates++;
    }
    // One count an update: the schedule's wait finds it run out at the
    // eighth, and it appears there.
    EXPECT_EQ(nUpdates, 8) << "it appears at the update that finds it unseen";
    EXPECT_NE(Occupants(cell), 0);
    EXPECT_TRUE(InCircles(p));
}

TEST_F(SpriteAreaTest, CreatureTickIdleLineRollsAndItemExpiry)
{
    CGameSprite* p = Enter(CPoint(160, 120));
    CResRef ring;
    ring = "OSRING";
    p->GetEquipment().m_items[18] = new CItem(ring, 1, 0, 0, 1, 0);
    p->GetEquipment().m_items[19] = new CItem(ring, 1, 0, 0, 0, 0);
    p->GetEquipment().m_items[20] = new CItem(ring, 1, 0, 0, 3, 0);
    p->m_nSightedCountdown = 100;
    const struct {
        int32_t nStat;
        bool bPersistent;
        bool bSpeaks;
    } cases[] = {{1, false, true}, {-1, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStat);
        p->GetDerivedStats().m_stat184 = uint32_t(c.nStat);
        p->SetPersistent(c.bPersistent);
        const int32_t nBefore = p->GetSoundPlayCount();
        for (int n = 0; n < 10; n++)
            p->AIUpdate();
        EXPECT_EQ(p->GetSoundPlayCount() > nBefore, c.bSpeaks);
        if (c.bSpeaks) {
            EXPECT_EQ(p->GetLastSoundEntry(), 35);
        }
    }
    EXPECT_EQ(p->GetEquipment().m_items[18], nullptr) << "expiry 1 goes at the next update";
    ASSERT_NE(p->GetEquipment().m_items[19], nullptr) << "expiry 0 never";
    EXPECT_EQ(p->GetEquipment().m_items[20], nullptr) << "3 went after three";

    // The rolls change while the clock runs and stay while it is stopped.
    std::vector<uint8_t> rolls(p->GetRoundRolls(), p->GetRoundRolls() + 9);
    Clock().StopTime();
    for (int n = 0; n < 5; n++)
        p->AIUpdate();
    EXPECT_EQ(std::vector<uint8_t>(p->GetRoundRolls(), p->GetRoundRolls() + 9), rolls);
    Clock().StartTime();
    p->AIUpdate();
    EXPECT_NE(std::vector<uint8_t>(p->GetRoundRolls(), p->GetRoundRolls() + 9), rolls);
    for (int n = 0; n < 5; n++)
        EXPECT_GE(p->GetRoundRolls()[n], 1);
}

// An effect that asks for another evaluation each time it applies, as an
// effect that changes what the creature wears does.
class CAskAgainEffect : public CGameEffect {
public:
    CAskAgainEffect()
    {
        SetTiming(2);  // lasts while worn
        GetRecord().m_nOpcode = 999;
    }
    int32_t ApplyEffect(CGameSprite& target) override
    {
        target.SetEvaluateEffects(true);
        return 1;
    }
};

TEST_F(SpriteAreaTest, StateSyncHeldByTheEffectPassAndTheFirstHold)
{
    OpenSession(0);
    CGameSprite* p = Enter(CPoint(160, 120));
    p->SetControllingPlayer(101);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    packets.Clear();
    // The first request waits for the fifth update that finds it (the
    // effect pass of every AI step asks for one as well).
    // Kept off the steps on which the creature sends its state anyway.
    const uint32_t nOffSlot = uint32_t(p->GetId()) + 1;
    p->SetAIStepCount(nOffSlot);
    p->RequestStateSync(1);
    int nUpdates = 0;
    while (p->IsStateSyncRequested() && nUpdates < 30) {
        p->AIUpdate();
        nUpdates++;
    }
    EXPECT_EQ(nUpdates, 5);
    EXPECT_FALSE(p->GetStateSyncHold());
    EXPECT_EQ(SentStates().size(), 1u);
    // Later ones wait while the effect pass is asked for again, at most 15:
    // here an effect asks for another evaluation each time it applies.
    auto* pAskAgain = new CAskAgainEffect();
    p->GetEquippedEffectList().AddEffect(pAskAgain);
    p->SetEvaluateEffects(true);
    packets.Clear();
    p->SetAIStepCount(nOffSlot);
    p->RequestStateSync(1);
    nUpdates = 0;
    while (p->IsStateSyncRequested() && nUpdates < 30) {
        p->AIUpdate();
        nUpdates++;
    }
    EXPECT_EQ(nUpdates, 16);
    EXPECT_EQ(SentStates().size(), 1u);
    p->RemoveEffects(999);
    p->SetEvaluateEffects(false);
    // A change of hit points goes out at once.
    packets.Clear();
    p->SetHitPoints(int16_t(p->GetHitPoints() - 1));
    p->AIUpdate();
    ASSERT_EQ(SentStates().size(), 1u);
    EXPECT_EQ(SentStates()[0]->GetHitPoints(), p->GetHitPoints());
    EXPECT_EQ(p->GetLastSentHitPoints(), p->GetHitPoints());
}

TEST_F(SpriteAreaTest, CreatureTickChangeOfControllerSetsItDownAgain)
{
    CGameSprite* p = Enter(CPoint(160, 120));
    p->AIUpdate();
    p->SetPathNodes({1, 2, 3});
    OpenSession(0);
    p->SetControllingPlayer(102);  // another machine runs it now
    const int32_t nPasses = p->GetEffectListPasses();
    p->AIUpdate();
    EXPECT_FALSE(p->GetLocallyControlledFlag());
    EXPECT_NE(p->GetPath(), nullptr) << "set down where it stands, keeping its path";
    p->SetControllingPlayer(101);
    p->AIUpdate();
    EXPECT_TRUE(p->GetLocallyControlledFlag());
    EXPECT_GT(p->GetEffectListPasses(), nPasses);
}

TEST_F(SpriteAreaTest, StandingStillMovesTheFootprintBetweenCounters)
{
    CGameSprite* a = Enter(CPoint(168, 126));
    CGameSprite* b = Enter(CPoint(168, 126));
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(CPoint(168, 126));
    a->AIUpdate();
    b->AIUpdate();
    EXPECT_TRUE(a->IsStandingStill());
    EXPECT_TRUE(a->IsYielding());
    EXPECT_EQ(Occupants(cell), 2) << "both standing";
    b->SetCurrentAction(CScriptAction(23, CPoint(400, 400), 0, 0));
    EXPECT_FALSE(b->IsStandingStill()) << "a move is no standing action";
    b->SetCurrentAction(CScriptAction());
    b->GetDerivedStats().m_stat190 = 0x2;  // never counts as standing
    b->AIUpdate();
    EXPECT_FALSE(b->IsYielding());
    EXPECT_EQ(Occupants(cell), 1 + 8) << "one standing, one moving";

    // Dead, enemies of everybody and creatures run elsewhere never stand.
    cre_writer::Creature rec;
    rec.enemyAlly = 255;
    EXPECT_FALSE(Enter(CPoint(400, 300), rec)->IsStandingStill());
    rec.enemyAlly = 2;
    rec.state = kStateDead;
    EXPECT_FALSE(Enter(CPoint(500, 300), rec)->IsStandingStill());
}

TEST_F(SpriteAreaTest, SightingNoticesAnEnemyOnceAndTellsTheViewer)
{
    search_bitmap::Grid grid(40, 40, 1);
    grid.Fill(20, 0, 20, 39, 0);  // a wall down the middle
    m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSSEEN", grid, 640, 480);
    CGameSprite* pViewer = Member(CPoint(100, 200));
    cre_writer::Creature rec;
    rec.enemyAlly = 255;
    CGameSprite* pNear = Enter(CPoint(200, 200), rec);
    CGameSprite* pBehind = Enter(CPoint(500, 200), rec);
    EXPECT_TRUE(pNear->IsNoticed()) << "its entry tested it";
    EXPECT_EQ(m_pArea->m_nNoticedCount, 1);
    EXPECT_NE(pViewer->GetNoticeKinds() & 0x80, 0u);
    EXPECT_FALSE(pBehind->IsNoticed());
    EXPECT_EQ(pBehind->m_nSightedCountdown, 0);
    Messages().FlushQueue();
    pNear->m_nSightedCountdown = 0;
    pNear->CheckSighting();
    pNear->CheckSighting();
    EXPECT_EQ(CountQueued(CMessageAddTrigger::kSubtype), 1) << "trigger 51 once while seen lately";
    EXPECT_EQ(m_pArea->m_nNoticedCount, 1);
    EXPECT_EQ(pNear->m_nSightedCountdown, 8);
    // A dead viewer sees nothing; a viewer itself counts as seen.
    pViewer->SetStateFlags(kStateDead);
    pNear->m_nSightedCountdown = 0;
    pNear->CheckSighting();
    EXPECT_EQ(pNear->m_nSightedCountdown, 0);
    pViewer->CheckSighting();
    EXPECT_EQ(pViewer->m_nSightedCountdown, 0) << "dead";
}

TEST_F(SpriteAreaTest, CreatureTickHitPulseOverTwentyUpdates)
{
    const struct {
        uint32_t t, rgb;
    } cases[] = {{0, 0}, {5, 0x1E1EFF}, {10, 0xFFFFFF}, {15, 0x1E1EFF}, {20, 0}, {3, 0x121299}, {12, 0xA5A5FF}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameSprite::HitPulseColour(c.t), c.rgb) << c.t;
    CGameSprite* p = Enter(CPoint(160, 120));
    p->SetHitPulse(2);
    p->SetHitFlashLevel(7);
    p->AIUpdate();
    EXPECT_EQ(p->GetHitPulseColour(), CGameSprite::HitPulseColour(m_pApp->GetFrameCounter()));
    EXPECT_EQ(p->GetHitPulse(), 1);
    EXPECT_EQ(p->GetHitFlashLevel(), 2);
    p->AIUpdate();
    p->AIUpdate();
    EXPECT_EQ(p->GetHitPulse(), 0);
    EXPECT_EQ(p->GetHitFlashLevel(), 0);
}

TEST_F(SpriteAreaTest, SequenceMachineEndsSequences)
{
    CGameSprite* p = Enter(CPoint(160, 120));
    p->StartBounce();
    const struct {
        int16_t nFrom;
        bool bEnd;
        int16_t nTo;
    } cases[] = {
        {2, true, 7}, {8, true, 7}, {14, true, 7}, {2, false, 2}, {3, true, 3},
        {15, true, 6}, {16, true, 16}, {11, true, 11},
    };
    for (const auto& c : cases) {
        p->SetSequence(c.nFrom);
        Probe(p).m_bEnd = c.bEnd;
        p->AIUpdate();
        EXPECT_EQ(p->GetCurrentSequence(), c.nTo) << c.nFrom;
    }
    // The damage sequence ends into the walk of a creature with a path.
    p->SetSequence(4);
    Probe(p).m_bEnd = true;
    p->AIUpdate();
    EXPECT_TRUE(p->GetDamageSequenceEnded());
    EXPECT_EQ(p->GetCurrentSequence(), 7);
    // The die sequence ends lying dead with twitches and the hit flash.
    p->SetStateFlags(kStateDead);
    p->SetSequence(5);
    p->SetHitFlash(true);
    p->AIUpdate();
    EXPECT_EQ(p->GetCurrentSequence(), 9);
    EXPECT_EQ(p->GetHitPulse(), 128);
    EXPECT_LE(p->GetDeadTwitches(), 6);
    // The petrified or frozen creature keeps its sequence.
    p->SetSequence(2);
    p->StopBounce();
    p->AIUpdate();
    EXPECT_EQ(p->GetCurrentSequence(), 2);
}

TEST_F(SpriteAreaTest, SequenceMachineDeadPartyMemberLeavesAndTheProtagonistIsSelected)
{
    // The protagonist stands in another area; the dead member was the last
    // of the party here.
    area_writer::Area away;
    away.header.Ref(0x08, "OSAWAY").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(away);
    auto* pAway = new CGameArea(1);
    pAway->SetResRef(CResRef() = "OSAWAY");
    ASSERT_TRUE(pAway->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    search_bitmap::Install(*pAway, search_bitmap::Grid(40, 40, 1));
    m_pGame->SetArea(1, pAway);
    CGameSprite* pLead = Make();
    m_pGame->AddCharacterToParty(pLead->GetId(), -1);
    pLead->AddToArea(pAway, CPoint(100, 100), 0, CGameArea::kListFront);
    pAway->UpdateObjectLists();
    CGameSprite* p = Member(CPoint(300, 100));
    p->StartBounce();
    p->SetStateFlags(kStateDead);
    p->SetSequence(9);
    p->SetDeadTwitches(0);
    Probe(p).m_bEnd = true;
    p->AIUpdate();
    EXPECT_EQ(p->GetArea(), nullptr) << "a dead member's body leaves";
    EXPECT_TRUE(pLead->IsSelected());
    // A dead creature of the area leaves only when its record asks.
    cre_writer::Creature rec;
    rec.state = kStateDead;
    CGameSprite* pStays = Enter(CPoint(400, 300), rec, 1);
    rec.flags = 0x2;
    CGameSprite* pGoes = Enter(CPoint(500, 300), rec, 1);
    const int32_t nGoes = pGoes->GetId();
    for (CGameSprite* q : {pStays, pGoes}) {
        q->StartBounce();
        q->SetSequence(9);
        q->SetDeadTwitches(0);
    }
    pStays->AIUpdate();
    pGoes->AIUpdate();
    EXPECT_EQ(pStays->GetArea(), m_pArea);
    EXPECT_FALSE(Resolves(nGoes));
}

TEST_F(SpriteAreaTest, StateSyncMessageMovesACopyControlledElsewhere)
{
    OpenSession(0);
    CGameSprite* pCopy = Enter(CPoint(100, 100));
    pCopy->SetControllingPlayer(102);
    CGameSprite* pOwn = Enter(CPoint(200, 100));
    pOwn->SetControllingPlayer(101);

    // The sender's copy of the creature stands elsewhere with a path.
    CGameSprite* pSender = Make();
    pSender->SetPosition(CPoint(400, 300));
    pSender->SetHitPoints(4);
    pSender->SetFacing(5);
    pSender->SetPathNodes({7, 8});
    for (CGameSprite* pTarget : {pCopy, pOwn}) {
        CMessageCreatureState state(pSender, pTarget->GetId(), pTarget->GetId());
        state.Run();
    }
    EXPECT_EQ(pCopy->GetHitPoints(), 4);
    EXPECT_EQ(pCopy->GetArea(), nullptr) << "the sender's creature was in no area";
    EXPECT_EQ(pCopy->GetPath() != nullptr, true);
    EXPECT_EQ(pCopy->GetFacing(), 5);
    EXPECT_EQ(pOwn->GetPosition(), CPoint(200, 100)) << "a creature run here keeps its own state";
    EXPECT_EQ(pOwn->GetArea(), m_pArea);
}

// A peer's point off the area: message 57 with y = 0x10000000 and message 72
// naming points off its area (or off any area, for one not loaded here) are
// refused whole, the creature unchanged; a point on the area still moves it.
TEST_F(SpriteAreaTest, PeerStatePosition)
{
    OpenSession(0);
    CGameSprite* pCopy = Enter(CPoint(100, 100));
    pCopy->SetControllingPlayer(102);
    CGameSprite* pSender = Enter(CPoint(300, 200));
    pSender->SetHitPoints(4);
    pSender->SetPosition(CPoint(300, 0x10000000));
    CMessageCreatureState far(pSender, pCopy->GetId(), pCopy->GetId());
    far.Run();
    EXPECT_EQ(pCopy->GetPosition(), CPoint(100, 100));
    EXPECT_NE(pCopy->GetHitPoints(), 4) << "nothing of the message is taken";
    pSender->SetPosition(CPoint(300, 200));
    CMessageCreatureState near(pSender, pCopy->GetId(), pCopy->GetId());
    near.Run();
    EXPECT_EQ(pCopy->GetPosition(), CPoint(300, 200));
    EXPECT_EQ(pCopy->GetArea(), m_pArea);

    CGameSprite* pOwn = Enter(CPoint(200, 100));
    pOwn->SetPersistent(true);
    CResRef unloaded;
    unloaded = "OSFAR";
    for (const CPoint& pt : {CPoint(-1, 40), CPoint(40, 480), CPoint(640, 40), CPoint(40, 0x10000000)}) {
        CMessageMoveToArea(m_pArea->GetResRef(), pt, pOwn->GetId(), pOwn->GetId()).Run();
        EXPECT_EQ(pOwn->GetPosition(), CPoint(200, 100)) << pt.x << "," << pt.y;
        EXPECT_EQ(pOwn->GetArea(), m_pArea);
    }
    CMessageMoveToArea(unloaded, CPoint(40, 0x10000000), pOwn->GetId(), pOwn->GetId()).Run();
    EXPECT_EQ(pOwn->GetArea(), m_pArea) << "refused before it leaves";
    EXPECT_EQ(pOwn->GetPosition(), CPoint(200, 100));
    pOwn->SetPersistent(false);
}

}  // namespace
