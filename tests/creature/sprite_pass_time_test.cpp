// A span of game time applied to a creature at once (timers, sobering,
// morale, animation, actions, schedule, the restoring or removal of a
// creature outside the party, a party member's formation place) and the
// creature's debug dump into the message window. An area over an SR
// bitmap, an "IntoxCON" table in the installation and a driven clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// An animation whose sleep sequence ends after a given number of frames.
class CSpanProbeAnimation : public CCreatureAnimation {
public:
    CSpanProbeAnimation() { m_animationID = 0x6000; }
    uint8_t GetMoveScale() override { return 8; }
    uint8_t GetPersonalSpace() override { return 3; }
    const char* GetSndAmbient(char* p) override { return std::strcpy(p, ""); }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
    int16_t SetSequence(int16_t n) override { return n; }
    bool IsEndOfSequence() override { return m_nFrames >= m_nFramesToEnd; }
    void IncrementFrame() override { m_nFrames++; }

    int m_nFrames = 0;
    int m_nFramesToEnd = 0;
};

constexpr uint32_t kPassStateDead = 0x800;
constexpr uint32_t kFourBillion = 4000000000u;
// Constitutions whose "IntoxCON" rows give 5 and 3000 an hour.
constexpr uint8_t kConSoberFive = 12;
constexpr uint8_t kConSoberHuge = 13;

CScriptAction Act(uint16_t nId)
{
    CScriptAction action;
    action.SetActionId(nId);
    return action;
}

class CreaturePassTimeTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        std::string table = "2DA V1.0\n0\n   SPEED SOBER EXTRA\n";
        for (int nCon = 1; nCon <= 25; nCon++) {
            const int nSober = nCon == kConSoberFive ? 5 : nCon == kConSoberHuge ? 3000 : 1;
            table += std::to_string(nCon) + " 0 " + std::to_string(nSober) + " 0\n";
        }
        WriteOverride("IntoxCON.2da", table);
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSPASS", search_bitmap::Grid(40, 40, 1), 640, 480);
        Clock().SetGameTime(200000);
        Clock().StartTime();
    }

    void TearDown() override
    {
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        VisGameTest::TearDown();
    }

    CTimerWorld& Clock() { return m_pGame->GetWorldTimer(); }

    // A creature of the record with a probe animation, entered at the point
    // and owned by the area.
    CGameSprite* Enter(CPoint pt, const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "spanner");
        p->GetAnimation().Adopt(m_pProbe = new CSpanProbeAnimation());
        p->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        return p;
    }
    // A party member at the point, in the next party place.
    CGameSprite* Member(CPoint pt)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        p->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        return p;
    }
    static bool Resolves(int32_t nId)
    {
        CGameObject* pObject = nullptr;
        return CObjectTable::GetObject(nId, pObject) == 0 && pObject != nullptr;
    }
    bool InCircles(const CGameSprite* p) const
    {
        const auto& ids = m_pArea->GetSelectionCircles();
        return std::find(ids.begin(), ids.end(), p->GetId()) != ids.end();
    }
    bool OnMap(CPoint pt) const
    {
        return (m_pArea->GetSearchMap().GetCellFlags(CAreaSearchMap::PixelToSearchCell(pt)) >> 1) != 0;
    }
    int HealsQueued()
    {
        int n = 0;
        for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>()) {
            const CGameEffect* pEffect = pMessage->GetEffect();
            if (pEffect != nullptr && pEffect->GetOpcode() == 17 && pEffect->GetParam1() == 0x7FFFFFFFu)
                n++;
        }
        return n;
    }

    CGameArea* m_pArea = nullptr;
    CSpanProbeAnimation* m_pProbe = nullptr;
};

// ---- Short spans and the timers ----

TEST_F(CreaturePassTimeTest, CreaturePassTimeMinuteOrLessOnlyRunsTimersDown)
{
    const struct {
        uint32_t nTicks;
        bool bRuns;
        int32_t nCountdown;  // from 100
    } cases[] = {
        {900, false, 100 - 900},
        {901, true, 100 - 901},
        // Far below any 32-bit difference: it stays due, never wraps round.
        {kFourBillion, true, INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTicks);
        CGameSprite* p = Enter(CPoint(160, 120));
        p->SetItemExpiryCountdown(100);
        p->SetMorale(4);
        p->SetSequence(10);
        p->SetZ(-20);
        p->AddTimer(1, 60);  // seconds
        p->SetEvaluateEffects(false);
        EXPECT_TRUE(p->PassTime(c.nTicks));
        EXPECT_EQ(p->GetItemExpiryCountdown(), c.nCountdown);
        EXPECT_TRUE(p->GetTimers().empty()) << "the base's timers run down at every span";
        EXPECT_EQ(p->GetMorale(), c.bRuns ? 10 : 4) << "recovery time 0";
        EXPECT_EQ(p->GetCurrentSequence(), c.bRuns ? 7 : 10);
        EXPECT_EQ(p->GetZ(), c.bRuns ? 0 : -20);
        EXPECT_EQ(p->GetEvaluateEffects(), c.bRuns);
        p->RemoveFromArea();
    }
}

TEST_F(CreaturePassTimeTest, CreaturePassTimeExpiryRemovesAndAnswersZero)
{
    const struct {
        int32_t nExpiry;
        bool bRemoved;
    } cases[] = {{199999, true}, {200000, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nExpiry);
        CGameSprite* p = Enter(CPoint(160, 120));
        p->SetExpiryTime(c.nExpiry);
        const int32_t nId = p->GetId();
        EXPECT_EQ(p->PassTime(901), !c.bRemoved);
        EXPECT_EQ(Resolves(nId), !c.bRemoved);
        if (!c.bRemoved)
            p->RemoveFromArea();
    }
}

// ---- Sobering and morale ----

TEST_F(CreaturePassTimeTest, CreaturePassTimeSobersByWholeHoursIn64Bits)
{
    const struct {
        uint8_t nCon;
        uint32_t nTicks;
        uint8_t nAfter;  // from 30
    } cases[] = {
        {kConSoberFive, 9000, 20},
        {kConSoberFive, 13499, 20},
        {kConSoberFive, 27000, 0},
        {kConSoberFive, 90000, 0},
        // 888,888 hours at 3000: the product passes 32 bits.
        {kConSoberHuge, kFourBillion, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTicks);
        cre_writer::Creature rec;
        rec.abilities[5] = c.nCon;
        CGameSprite* p = Enter(CPoint(160, 120), rec);
        ASSERT_EQ(p->GetActiveStats().GetStat(41), c.nCon);
        p->GetBaseStats().m_intoxication = 30;
        EXPECT_TRUE(p->PassTime(c.nTicks));
        EXPECT_EQ(p->GetBaseStats().m_intoxication, c.nAfter);
        p->RemoveFromArea();
    }
}

TEST_F(CreaturePassTimeTest, CreaturePassTimeMoraleReturnsTowardTenIn64Bits)
{
    const struct {
        uint8_t nMorale;
        uint32_t nRecovery;
        uint32_t nTicks;
        uint8_t nAfter;
    } cases[] = {
        {4, 60, 18000, 10},  // k = 10 reaches 10
        {4, 60, 5400, 7},    // k = 3
        {14, 60, 5400, 11},
        {10, 60, 18000, 10},
        {4, 0, 901, 10},     // no recovery time: at once
        {14, 0, 5400, 10},
        // 15 times the recovery time passes 32 bits: k is 0, not a huge one.
        {4, 286331154, kFourBillion, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nMorale) << " " << c.nRecovery << " " << c.nTicks);
        CGameSprite* p = Enter(CPoint(160, 120));
        p->SetMorale(c.nMorale);
        p->GetActiveStats().m_moraleRecoveryTime = c.nRecovery;
        EXPECT_TRUE(p->PassTime(c.nTicks));
        EXPECT_EQ(p->GetMorale(), c.nAfter);
        p->RemoveFromArea();
    }
}

// ---- Animation and actions ----

TEST_F(CreaturePassTimeTest, CreaturePassTimeSettlesFacingAndSequence)
{
    const struct {
        int16_t nBefore, nAfter;
    } cases[] = {{5, 9}, {9, 9}, {10, 7}, {2, 7}, {16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBefore);
        CGameSprite* p = Enter(CPoint(160, 120));
        p->SetSequence(c.nBefore);
        p->SetFacing(2);
        p->SetDirection(6);
        m_pProbe->m_nFramesToEnd = 5;
        EXPECT_TRUE(p->PassTime(901));
        EXPECT_EQ(p->GetCurrentSequence(), c.nAfter);
        EXPECT_EQ(p->GetFacing(), 6) << "turned at once";
        EXPECT_EQ(m_pProbe->m_nFrames, c.nBefore == 16 ? 5 : 0) << "a sleeper plays to the end";
        p->RemoveFromArea();
    }
    // A held creature (state 0x80) keeps both.
    CGameSprite* p = Enter(CPoint(160, 120));
    p->SetSequence(10);
    p->SetDirection(6);
    p->SetStateFlags(0x80);
    EXPECT_TRUE(p->PassTime(901));
    EXPECT_EQ(p->GetCurrentSequence(), 10);
    EXPECT_NE(p->GetFacing(), 6);
}

TEST_F(CreaturePassTimeTest, CreaturePassTimeKeepsOnlyAction96WithTrigger147)
{
    const struct {
        uint16_t nCurrent, nQueued;
        std::vector<int16_t> queueAfter;
    } cases[] = {
        {96, 5, {96}},
        {3, 96, {96}},
        {3, 4, {}},
        {0, 96, {96}},  // the queued one becomes current first
        {0, 5, {}},
        {96, 96, {96, 96}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCurrent << " " << c.nQueued);
        CGameSprite* p = Enter(CPoint(160, 120));
        p->ClearAllActions(0);
        p->SetCurrentAction(Act(c.nCurrent));
        p->AddAction(Act(c.nQueued));
        p->AddAction(Act(7));
        EXPECT_TRUE(p->PassTime(901));
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);
        std::vector<int16_t> queue;
        for (int i = 0; i < p->GetQueueLength(); i++)
            queue.push_back(p->GetQueuedAction(i).GetActionId());
        EXPECT_EQ(queue, c.queueAfter);
        int nTriggers = 0;
        for (const CScriptTrigger& trigger : p->GetPendingTriggers())
            nTriggers += trigger.GetId() == 147 ? 1 : 0;
        EXPECT_EQ(nTriggers, int(c.queueAfter.size()));
        p->RemoveFromArea();
    }
}

TEST_F(CreaturePassTimeTest, CreaturePassTimeScheduleAppliesWhileInSight)
{
    const CPoint pt(160, 120);
    CGameSprite* p = Enter(pt);
    const uint32_t nHour = Clock().GetCurrentHour();
    p->SetSchedule(0x7FFFFFFF & ~(1u << nHour));
    p->m_nSightedCountdown = 8;
    EXPECT_TRUE(p->PassTime(901));
    EXPECT_FALSE(p->GetActivityFlagA()) << "gone though the party looks";
    EXPECT_FALSE(OnMap(pt));
    EXPECT_FALSE(InCircles(p));

    p->SetSchedule(0x7FFFFFFF);
    p->m_nSightedCountdown = 8;
    EXPECT_TRUE(p->PassTime(901));
    EXPECT_TRUE(p->GetActivityFlagA()) << "back at once though the party looks";
    EXPECT_TRUE(OnMap(pt));
    EXPECT_TRUE(InCircles(p));
    EXPECT_EQ(p->GetPosition(), pt);
}

// ---- Outside the party: restoring and removing ----

TEST_F(CreaturePassTimeTest, CreaturePassTimeEightHoursRestoreHomeHealthAndSpells)
{
    const struct {
        uint32_t nTicks;
        bool bRestored;
    } cases[] = {{36000, false}, {36001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTicks);
        cre_writer::Creature rec;
        rec.hitPoints = 4;
        rec.infos = {{0, 2, 2, 1, 0, 2}, {0, 1, 1, 0, 2, 1}, {0, 1, 1, 2, 3, 1}};
        rec.memorized = {{"OSBOLT", 0, 0}, {"OSBOLT", 1, 0}, {"OSMEND", 0, 0}, {"OSGLOW", 0, 0}};
        CGameSprite* p = Enter(CPoint(160, 120), rec);
        p->SetDestination(CPoint(480, 360));
        p->m_nSightedCountdown = 5;
        Handler().FlushQueue();
        EXPECT_TRUE(p->PassTime(c.nTicks));
        EXPECT_EQ(p->GetPosition(), c.bRestored ? CPoint(480, 360) : CPoint(160, 120));
        EXPECT_EQ(HealsQueued(), c.bRestored ? 1 : 0);
        for (CMemorizedSpell* pSpell : {p->GetMemorizedSpellMage(0, 0), p->GetMemorizedSpellPriest(0, 0),
                                        p->GetMemorizedSpellInnate(0, 0)}) {
            ASSERT_NE(pSpell, nullptr);
            EXPECT_EQ(pSpell->m_wFlags & 1, c.bRestored ? 1 : 0);
        }
        if (c.bRestored) {
            EXPECT_EQ(p->m_nSightedCountdown, 0);
            EXPECT_EQ(p->GetArcSteps(), 0.0);
            EXPECT_EQ(p->GetArcStepsDone(), 1.0);
        }
        p->RemoveFromArea();
    }
    // A held creature (state 0x80) is neither healed nor brought home.
    cre_writer::Creature hurt;
    hurt.hitPoints = 4;
    CGameSprite* p = Enter(CPoint(160, 120), hurt);
    p->SetDestination(CPoint(480, 360));
    p->SetStateFlags(0x80);
    Handler().FlushQueue();
    EXPECT_TRUE(p->PassTime(36001));
    EXPECT_EQ(HealsQueued(), 0);
    EXPECT_EQ(p->GetPosition(), CPoint(160, 120));
}

TEST_F(CreaturePassTimeTest, CreaturePassTimeHourRemovesTheDeadUnlessKept)
{
    const struct {
        uint32_t nTicks;
        uint32_t nFlags;
        bool bRemoved;
    } cases[] = {{4500, 0, false}, {4501, 0, true}, {4501, 0x4, false}, {kFourBillion, 0x4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nTicks << " " << c.nFlags);
        cre_writer::Creature rec;
        rec.state = kPassStateDead;
        rec.hitPoints = 0;
        rec.flags = c.nFlags;
        CGameSprite* p = Enter(CPoint(160, 120), rec);
        p->SetDestination(CPoint(480, 360));
        const int32_t nId = p->GetId();
        Handler().FlushQueue();
        EXPECT_EQ(p->PassTime(c.nTicks), !c.bRemoved);
        EXPECT_EQ(Resolves(nId), !c.bRemoved);
        if (c.bRemoved)
            continue;
        EXPECT_EQ(p->GetPosition(), CPoint(160, 120)) << "the dead are not brought home";
        EXPECT_EQ(HealsQueued(), 0);
        p->RemoveFromArea();
    }
}

// ---- Party members ----

TEST_F(CreaturePassTimeTest, CreaturePassTimePartyStandsInFormationOutdoorsOnly)
{
    // The loose file: the third place stands five cells behind the leader,
    // well clear of its footprint.
    m_pGame->GetGameMode().m_nFormation = 11;
    CGameSprite* pLeader = Member(CPoint(320, 240));
    Member(CPoint(600, 60));
    CGameSprite* pThird = Member(CPoint(40, 36));
    pLeader->SetFacing(4);
    std::vector<CPoint> offsets;
    CSelectionGroup().GetFormationOffsets(11, CSelectionGroup::FacingToDegrees(4), 0, offsets);
    const CPoint cell(320 / 16 - offsets[0].x / 1000 + offsets[2].x / 1000,
                      240 / 12 - offsets[0].y / 1000 + offsets[2].y / 1000);
    ASSERT_GE(std::abs(cell.x - 20) + std::abs(cell.y - 20), 4);

    for (const uint16_t nType : {0, 1}) {
        SCOPED_TRACE(nType);
        m_pArea->SetAreaType(nType);
        EXPECT_TRUE(pThird->PassTime(901));
        EXPECT_EQ(pThird->GetPosition(), nType == 1 ? CAreaSearchMap::CellCentre(cell) : CPoint(40, 36));
        EXPECT_TRUE(pLeader->PassTime(901));
        EXPECT_EQ(pLeader->GetPosition(), CPoint(320, 240)) << "the leader stays";
    }
}

TEST_F(CreaturePassTimeTest, CreaturePassTimeSessionGathersRoundTheProtagonist)
{
    OpenSession(0);
    m_pGame->GetGameMode().m_nFormation = 11;  // a session keeps to formation 6
    m_pArea->SetAreaType(1);
    std::vector<CGameSprite*> members = {Member(CPoint(320, 240)), Member(CPoint(600, 60)), Member(CPoint(600, 420)),
                                         Member(CPoint(40, 36))};
    for (CGameSprite* p : members)
        p->SetControllingPlayer(101);
    members[0]->SetFacing(4);
    std::vector<CPoint> offsets;
    CSelectionGroup().GetFormationOffsets(6, CSelectionGroup::FacingToDegrees(4), 0, offsets);
    const CPoint cell(320 / 16 - offsets[0].x / 1000 + offsets[3].x / 1000,
                      240 / 12 - offsets[0].y / 1000 + offsets[3].y / 1000);
    EXPECT_TRUE(members[3]->PassTime(901));
    EXPECT_EQ(members[3]->GetPosition(), CAreaSearchMap::CellCentre(cell));
}

// ---- The debug dump ----

class CreatureDebugDumpTest : public CreaturePassTimeTest {
protected:
    void SetUp() override
    {
        CreaturePassTimeTest::SetUp();
        CScreenWorld* pWorld = m_pApp->GetWorldScreen();
        auto* pPanel = new CUIPanel(pWorld->GetManager(), CScreenWorld::kMessagePanel, CPoint(0, 0), CSize(300, 200));
        m_pText = new CUIControlTextDisplay(pPanel, CScreenWorld::kMessageControl);
        pPanel->AddControl(m_pText);
        pWorld->GetManager()->AddPanel(pPanel);
        m_pGame->SetGameLoaded(1);
    }

    // The entries as the display keeps them: texts trimmed at both ends,
    // their wrapped lines joined by blanks.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        CString strName, strText;
        for (int32_t n = 0; m_pText->GetEntryText(n, strName, strText); n++) {
            EXPECT_TRUE(strName.IsEmpty());
            EXPECT_EQ(m_pText->GetLineAt(m_pText->GetEntryPosition(n))->m_nMarker, -1);
            lines.push_back(std::string(strText));
        }
        return lines;
    }
    // A dump line as the display shows it.
    static std::string Shown(const std::string& s)
    {
        const size_t nFirst = s.find_first_not_of(" \t\n");
        return nFirst == std::string::npos ? std::string() : s.substr(nFirst, s.find_last_not_of(" \t\n") - nFirst + 1);
    }
    static std::vector<std::string> Shown(std::vector<std::string> v)
    {
        for (std::string& s : v)
            s = Shown(s);
        return v;
    }

    static void Put(CGameSprite* p, int nSlot, const char* pszItem)
    {
        CResRef item;
        item = pszItem;
        p->GetEquipment().m_items[nSlot] = new CItem(item, 0, 0, 0, 0, 0);
    }

    CUIControlTextDisplay* m_pText = nullptr;
};

TEST_F(CreatureDebugDumpTest, CreatureDebugDumpGoldenText)
{
    cre_writer::Creature rec;
    rec.scriptName = "Dumper";
    rec.scriptOverride = "OSOVR";
    rec.scriptClass = "OSCLS";
    rec.scriptRace = "OSRACE";
    rec.scriptGeneral = "OSGEN";
    rec.scriptDefault = "OSDEF";
    rec.known = {{"SPPR101", 0, 0}, {"SPWI201", 1, 1}, {"SPIN101", 0, 2}};
    rec.infos = {{0, 9, 9, 1, 0, 5}};
    // Three ready copies (one in small letters), one cast, one other.
    rec.memorized = {{"SPWI101", 0, 0}, {"SPWI101", 1, 0}, {"SPWI102", 1, 0}, {"spwi101", 1, 0}, {"SPWI101", 1, 0}};
    CGameSprite* p = Enter(CPoint(100, 200), rec);
    CResRef resRef;
    resRef = "OSDUMP";
    p->SetResRef(resRef);
    p->SetOwnName("Thessaly Quoin");
    p->SetHitPoints(7);
    CResRef dialog;
    dialog = "OSTALK";
    p->SetDialog(dialog);
    p->SetMorale(9);
    p->GetBaseStats().m_moraleBreak = 3;
    p->SetSchedule(1u << 0 | 1u << 1 | 1u << 22);
    Put(p, 35, "OSBLADE");
    Put(p, 36, "OSBOW");
    Put(p, 12, "OSARROW");
    Put(p, 1, "OSMAIL");
    Put(p, 8, "OSRING");
    Put(p, 15, "OSPOT");
    Put(p, 34, "OSSCROLL");
    p->GetEquipment().m_selectedWeapon = 12;

    p->DebugDump("by the console", false);
    EXPECT_TRUE(Lines().empty()) << "show 0 writes nothing";

    p->DebugDump("by the console", true);
    const std::vector<std::string> expected = {
        "DEBUG DUMP: CGameSprite",
        "by the console",
        "Current Area: OSPASS",
        "Current Position: x=100 y=200",
        "CRE Resref: OSDUMP\n",
        "Name: Thessaly Quoin",
        "Hitpoints: 7",
        "My scriptname: Dumper",
        "Scripts: OSOVR, OSCLS, OSRACE, OSGEN, OSDEF",
        "Specific Script: ",
        "Dialog: OSTALK",
        "Morale: 9",
        "Morale Breaking Point: 3",
        "Time Of Day Active: 0,1,22 ",
        "Items:",
        "    Weapon1: OSBLADE\n",
        "    Weapon2: OSBOW\n",
        "    Quiver2: OSARROW Selected\n",
        "    Armor: OSMAIL\n",
        "    RingRight: OSRING\n",
        "    QuickSlot1: OSPOT\n",
        "    QuickSlot20: OSSCROLL\n",
        "Spells Known:",
        "    SPPR101\n",
        "    SPWI201\n",
        "    SPIN101\n",
        "Spells Memorized:",
        "    SPWI101 3\n",
        "    SPWI102 1\n",
    };
    EXPECT_EQ(Lines(), Shown(expected));
}

TEST_F(CreatureDebugDumpTest, CreatureDebugDumpScheduleLineAndSelectedWeapon)
{
    CGameSprite* p = Enter(CPoint(100, 200));
    p->SetSchedule(0);
    Put(p, 35, "OSBLADE");
    Put(p, 11, "OSARROW");
    p->GetEquipment().m_selectedWeapon = 35;
    p->DebugDump("", true);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[13], Shown("Time Of Day Active: ")) << "an empty schedule keeps the prefix alone";
    EXPECT_EQ(lines[15], Shown("    Weapon1: OSBLADE Selected\n"));
    EXPECT_EQ(lines[16], Shown("    Quiver1: OSARROW\n"));
}

}  // namespace
