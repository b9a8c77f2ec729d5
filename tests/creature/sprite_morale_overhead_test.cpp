// A creature's morale drifting back to its middle and breaking, the party's
// fatigue after long hours awake, and the texts over a creature's head: its
// hit points and the one text object it keeps per area. Creatures come from
// CRE records in code-built areas; rule tables are real files of a temporary
// installation, the world clock is driven by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "area/FloatingText.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr uint32_t kHour = 18000;  // world ticks of one hour awake

class MoraleFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // Column 4: the hours a constitution keeps a creature fresh; 16 gives 2.
        std::string hpcon = "2DA V1.0\n0\n   WARRIOR OTHER MIN_ROLL REGEN FATIGUE\n";
        for (int c = 1; c <= 25; c++)
            hpcon += std::to_string(c) + " 0 0 0 0 " + (c == 16 ? "2" : "0") + "\n";
        WriteOverride("HPCONBon.2da", hpcon);
        // Luck by hours awake: nothing for 0..1, then one less every two hours.
        std::string fatigmod = "2DA V1.0\n0\n   MOD\n";
        for (int h = 0; h <= 24; h++)
            fatigmod += std::to_string(h) + " " + std::to_string(-(h / 2)) + "\n";
        WriteOverride("FATIGMOD.2da", fatigmod);
        Start();
        srand(31);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSMORN", search_bitmap::Grid(40, 40, 1), 640, 480);
        Clock().StartTime();
    }
    CTimerWorld& Clock() { return m_pGame->GetWorldTimer(); }

    // A creature of the record standing in the area (in none for null).
    CGameSprite* Enter(CGameArea* pArea, const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "wayfarer");
        if (pArea != nullptr) {
            p->AddToArea(pArea, CPoint(120, 140), 0, CGameArea::kListFront);
            pArea->AdoptActor(p);
            pArea->UpdateObjectLists();
        }
        return p;
    }
    CGameSprite* Member(CGameArea* pArea, const cre_writer::Creature& c = cre_writer::Creature())
    {
        CGameSprite* p = Enter(pArea, c);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        return p;
    }

    CGameArea* m_pArea = nullptr;
};

using MoraleAndFatigue = MoraleFixture;
using OverheadText = MoraleFixture;

// The text object a creature keeps, or null.
CGameFloatingText* TextOf(const CGameSprite& s)
{
    CGameObject* pObject = nullptr;
    if (s.GetFloatingTextId() == -1 || CObjectTable::GetObject(s.GetFloatingTextId(), pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameFloatingText*>(pObject);
}

}  // namespace

// ---- Morale

// Morale is cut to 20 and steps toward 10 once every (recovery x 15) AI
// steps; a recovery of 0 or state 0x80 holds it at 10.
TEST_F(MoraleAndFatigue, MoraleDriftsToItsMiddleOnlyOnItsSteps)
{
    struct Case {
        uint8_t nMorale;
        uint32_t nRecovery, nState, nStep;
        uint8_t nAfter;
    };
    const Case cases[] = {
        {25, 2, 0, 7, 20},   // cut, not a step of its own
        {25, 2, 0, 30, 19},  // cut, then one step down
        {14, 2, 0, 30, 13},
        {14, 2, 0, 60, 13},
        {14, 2, 0, 29, 14},
        {14, 2, 0, 31, 14},
        {14, 2, 0, 15, 14},  // a multiple of 15 but not of 30
        {6, 2, 0, 90, 7},    // up from below
        {10, 2, 0, 30, 10},
        {14, 0, 0, 7, 10},   // no recovery period: always the middle
        {3, 0, 0, 30, 10},
        {14, 2, 0x80, 7, 10},
    };
    CGameSprite* p = Enter(m_pArea);
    for (const Case& c : cases) {
        p->SetMorale(c.nMorale);
        p->GetActiveStats().m_moraleRecoveryTime = c.nRecovery;
        p->GetActiveStats().m_moraleBreak = 0;
        p->GetActiveStats().m_generalState = c.nState;
        p->SetAIStepCount(c.nStep);
        EXPECT_EQ(p->UpdateMorale(), 1u);
        EXPECT_EQ(p->GetMorale(), c.nAfter) << int(c.nMorale) << " step " << c.nStep;
    }
}

// Broken when morale is at or below the breaking point, never with a
// breaking point of 0, and never while something holds the creature.
TEST_F(MoraleAndFatigue, MoraleBreaksAtItsBreakingPointWhenFree)
{
    struct Case {
        uint8_t nMorale;
        uint32_t nBreak;
        bool bHeld;
        uint32_t nResult;
    };
    const Case cases[] = {
        {5, 5, false, 0}, {4, 5, false, 0}, {6, 5, false, 1}, {0, 0, false, 1}, {5, 5, true, 1},
    };
    CGameSprite* p = Enter(m_pArea);
    for (const Case& c : cases) {
        p->SetMorale(c.nMorale);
        p->GetActiveStats().m_moraleRecoveryTime = 100;  // no drift on step 1
        p->GetActiveStats().m_moraleBreak = c.nBreak;
        p->GetActiveStats().m_generalState = 0;
        p->SetAIStepCount(1);
        m_pGame->GetGameMode().m_bCutsceneRunning = c.bHeld ? 1 : 0;
        EXPECT_EQ(p->UpdateMorale(), c.nResult) << int(c.nMorale) << "/" << c.nBreak << " held " << c.bHeld;
        EXPECT_EQ(p->GetMorale(), c.nMorale);
    }
    m_pGame->GetGameMode().m_bCutsceneRunning = 0;
}

// ---- Fatigue

// A party member awake longer than its fatigue says, less its constitution's
// allowance, gets a fatigue effect of those hours, the luck of "FATIGMOD",
// the icon with its feedback once, and past 6 hours a yawn.
TEST_F(MoraleAndFatigue, LongHoursAwakeTireAPartyMemberOnItsOwnStep)
{
    struct Case {
        uint32_t nHoursAwake;
        uint8_t nFatigue;
        int32_t nEffectHours;  // -1: no effect
        int32_t nLuck;
        bool bYawn;
    };
    const Case cases[] = {
        {5, 1, 3, -1, false},  // 5 awake, 2 of them allowed
        {2, 1, -1, 0, false},  // 0 after the allowance: below the fatigue byte
        {3, 1, -1, 0, false},  // 1: equal, nothing
        {10, 1, 8, -4, true},
    };
    cre_writer::Creature record;
    record.abilities[5] = 16;  // constitution
    for (const Case& c : cases) {
        CGameSprite* p = Member(m_pArea, record);
        p->GetActiveStats().SetStat(CGameSprite::kStatConstitution, 16);
        p->GetDerivedStats().SetStat(32, 0);  // where the upkeep adds its luck
        p->GetBaseStats().m_fatigue = c.nFatigue;
        Clock().SetGameTime(100 * kHour);
        p->SetLastRestTime(Clock().GetGameTime() - c.nHoursAwake * kHour);
        Handler().FlushQueue();
        // Only on the creature's own step of 2051.
        p->SetAIStepCount(uint32_t(p->GetId()) % 2051 + 1);
        p->CheckFatigue();
        EXPECT_EQ(Handler().GetQueuedCount(), 0) << c.nHoursAwake;
        p->SetAIStepCount(uint32_t(p->GetId()) % 2051 + 2051);
        p->CheckFatigue();

        int nEffects = 0;
        for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>()) {
            const CGameEffect* pEffect = pMessage->GetEffect();
            ASSERT_NE(pEffect, nullptr);
            EXPECT_EQ(pMessage->GetTarget(), p->GetId());
            EXPECT_EQ(pEffect->GetOpcode(), 93);
            EXPECT_EQ(int32_t(pEffect->GetParam1()), c.nEffectHours) << c.nHoursAwake;
            EXPECT_EQ(pEffect->GetParam2(), 1u);
            EXPECT_EQ(pEffect->GetTimingMode(), 1);
            nEffects++;
        }
        EXPECT_EQ(nEffects, c.nEffectHours >= 0 ? 1 : 0) << c.nHoursAwake;
        EXPECT_EQ(p->GetDerivedStats().GetStat(32), c.nLuck) << c.nHoursAwake;
        EXPECT_EQ(p->HasPortraitIcon(39), c.nLuck != 0) << c.nHoursAwake;
        const auto yawns = Queued<CMessagePlaySoundSetEntry>();
        ASSERT_EQ(yawns.size(), c.bYawn ? 1u : 0u) << c.nHoursAwake;
        if (c.bYawn) {
            EXPECT_EQ(yawns[0]->GetEntry(), 8);
        }
    }
}

// Rested more than its fatigue says: the time of its last rest moves back so
// that the hours awake match the fatigue byte (past 6 with a yawn).
TEST_F(MoraleAndFatigue, FatigueAboveTheHoursAwakeMovesTheLastRestBack)
{
    for (uint8_t nFatigue : {uint8_t(4), uint8_t(9)}) {
        CGameSprite* p = Member(m_pArea);
        p->GetBaseStats().m_fatigue = nFatigue;
        Clock().SetGameTime(50 * kHour + 7);
        p->SetLastRestTime(Clock().GetGameTime() - kHour);
        Handler().FlushQueue();
        p->SetAIStepCount(uint32_t(p->GetId()) % 2051);
        p->CheckFatigue();
        EXPECT_EQ(p->GetLastRestTime(), Clock().GetGameTime() - nFatigue * kHour);
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
        EXPECT_EQ(Queued<CMessagePlaySoundSetEntry>().size(), nFatigue > 6 ? 1u : 0u);
    }
}

TEST_F(MoraleAndFatigue, CreatureOutsideThePartyNeverTires)
{
    CGameSprite* p = Enter(m_pArea);
    Clock().SetGameTime(100 * kHour);
    p->SetLastRestTime(0);
    const uint32_t nLuck = uint32_t(p->GetDerivedStats().GetStat(32));
    Handler().FlushQueue();
    p->SetAIStepCount(uint32_t(p->GetId()) % 2051);
    p->CheckFatigue();
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
    EXPECT_EQ(uint32_t(p->GetDerivedStats().GetStat(32)), nLuck);
    EXPECT_FALSE(p->HasPortraitIcon(39));
    EXPECT_EQ(p->GetLastRestTime(), 0u);
}

// ---- Overhead texts

// "current/maximum" over a party member, 55 above it, living (lines + 1) x
// the display time; unless forced only with "HP Over Head" on, never over a
// creature outside the party or one not active.
TEST_F(OverheadText, HitPointsShowOverAPartyMember)
{
    cre_writer::Creature record;
    record.hitPoints = 7, record.maxHitPoints = 20;
    CGameSprite* p = Member(m_pArea, record);
    p->GetActiveStats().m_maxHitPoints = 20;
    m_pGame->GetOptions().m_bHPOverHead = 0;
    p->ShowHitPointText(0, 75, 75);
    EXPECT_EQ(TextOf(*p), nullptr);

    m_pGame->GetOptions().m_bHPOverHead = 1;
    p->ShowHitPointText(0, 75, 75);
    CGameFloatingText* pText = TextOf(*p);
    ASSERT_NE(pText, nullptr);
    EXPECT_STREQ(pText->GetText(), "7/20");
    EXPECT_EQ(pText->GetArea(), m_pArea);
    EXPECT_EQ(pText->GetPosition(), p->GetPosition());
    EXPECT_EQ(pText->GetHeight(), 55);
    EXPECT_EQ(pText->GetTime(), 150);
    EXPECT_EQ(pText->GetSecondTime(), 74);

    // Forced, the option does not matter.
    m_pGame->GetOptions().m_bHPOverHead = 0;
    p->GetBaseStats().m_hitPoints = 6;
    p->ShowHitPointText(1, 30, 20);
    ASSERT_EQ(TextOf(*p), pText);
    EXPECT_STREQ(pText->GetText(), "6/20");

    // Outside the party, or not active: nothing, forced or not.
    CGameSprite* pStranger = Enter(m_pArea, record);
    pStranger->ShowHitPointText(1, 75, 75);
    EXPECT_EQ(TextOf(*pStranger), nullptr);
    CGameSprite* pAway = Member(m_pArea, record);
    pAway->SetActivityFlagC(false);
    pAway->ShowHitPointText(1, 75, 75);
    EXPECT_EQ(TextOf(*pAway), nullptr);
}

// In a session another player's party member shows its hit points here only
// to the host or with permission 6 or 3, and never in an arena game.
TEST_F(OverheadText, AnotherPlayersMemberShowsToThoseWhoMaySee)
{
    struct Case {
        const char* pszWhat;
        bool bOwn, bAll, bPortraits, bArena;
        bool bShown;
    };
    const Case cases[] = {
        {"own", true, false, false, false, true},
        {"own in an arena", true, false, false, true, true},
        {"another's, no permission", false, false, false, false, false},
        {"another's, permission 6", false, true, false, false, true},
        {"another's, permission 3", false, false, true, false, true},
        {"another's in an arena", false, true, true, true, false},
    };
    cre_writer::Creature record;
    record.hitPoints = 7, record.maxHitPoints = 20;
    std::vector<CGameSprite*> members;
    for (size_t n = 0; n < std::size(cases); n++)
        members.push_back(Member(m_pArea, record));
    OpenSession(1);
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        CGameSprite* p = members[n];
        // Player 101 runs it, or this machine (102).
        p->SetControllingPlayer(c.bOwn ? 102 : 101);
        m_pGame->GetLocalPermissions().m_permissions[6] = c.bAll ? 1 : 0;
        m_pGame->GetLocalPermissions().m_permissions[3] = c.bPortraits ? 1 : 0;
        m_pGame->GetGameMode().m_bArenaGame = c.bArena ? 1 : 0;
        p->ShowHitPointText(1, 75, 75);
        EXPECT_EQ(TextOf(*p) != nullptr, c.bShown) << c.pszWhat;
    }
    m_pGame->GetGameMode().m_bArenaGame = 0;
}

// One text object per creature and area: refreshed in place while it stands
// in the creature's area, a new one in the next area (the old one left to run
// out), a new one when the old one is gone, none outside every area.
TEST_F(OverheadText, OneTextObjectPerCreatureAndArea)
{
    CGameSprite* p = Enter(m_pArea);
    p->ShowFloatingText("OSTAR1", 40, 40);
    CGameFloatingText* pFirst = TextOf(*p);
    ASSERT_NE(pFirst, nullptr);
    const int32_t nFirstId = p->GetFloatingTextId();
    p->ShowFloatingText("OSTAR2\nGLAIVE", 60, 20);
    EXPECT_EQ(p->GetFloatingTextId(), nFirstId);
    EXPECT_STREQ(pFirst->GetText(), "OSTAR2\nGLAIVE");
    EXPECT_EQ(pFirst->GetTime(), 60);  // three x the refresh time
    EXPECT_EQ(pFirst->GetSecondTime(), 19);
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(m_pArea->GetLiveList(CGameFloatingText::kListType).GetCount(), 1);

    CGameArea* pDusk = &search_bitmap::MakeSeenArea(*m_pGame, "OSDUSK", search_bitmap::Grid(40, 40, 1), 640, 480, 1);
    p->LeaveAreaForMove();
    p->AddToArea(pDusk, CPoint(200, 220), 0, CGameArea::kListFront);
    pDusk->UpdateObjectLists();
    p->ShowFloatingText("OSTAR3", 40, 40);
    CGameFloatingText* pSecond = TextOf(*p);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(p->GetFloatingTextId(), nFirstId);
    EXPECT_EQ(pSecond->GetArea(), pDusk);
    EXPECT_EQ(pSecond->GetPosition(), CPoint(200, 220));
    EXPECT_STREQ(pFirst->GetText(), "OSTAR2\nGLAIVE");
    EXPECT_EQ(pFirst->GetArea(), m_pArea);

    // Its text object gone: a new one.
    AreaObject_RemoveFromArea(pSecond);
    pDusk->UpdateObjectLists();
    p->ShowFloatingText("OSTAR4", 40, 40);
    ASSERT_NE(TextOf(*p), nullptr);
    EXPECT_STREQ(TextOf(*p)->GetText(), "OSTAR4");
    EXPECT_EQ(TextOf(*p)->GetArea(), pDusk);

    // Outside every area nothing is shown and nothing made.
    CGameSprite* pNowhere = Enter(nullptr);
    pNowhere->ShowFloatingText("OSTAR5", 40, 40);
    EXPECT_EQ(pNowhere->GetFloatingTextId(), -1);
    pNowhere->ShowHitPointText(1, 40, 40);
    EXPECT_EQ(pNowhere->GetFloatingTextId(), -1);
}
