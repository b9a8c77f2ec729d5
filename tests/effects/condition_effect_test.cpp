// The conditions effects put creatures in, on creatures built from records
// and standing in a code-built area of a running game whose clock the tests
// drive tick by tick, with seeded rolls: blindness counted once, slow
// against haste, stun, deafness alone, the ability losses and hit points of
// disease, regeneration over time, stone to flesh and sleep's waking.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "script/VariableTable.h"

namespace condition_test {

constexpr uint16_t kTimed = 0;      // seconds from the first application
constexpr uint16_t kPermanent = 1;
constexpr uint32_t kHasted = 0x8000, kSlowed = 0x10000, kBlind = 0x40000, kStone = 0x80, kDead = 0x800;
constexpr uint32_t kStunned = 0x8, kCannotAct = 0x20, kAsleep = 0x1;

using effect_fixture::MakeEffect;

size_t CountOpcode(const CGameEffectList& list, uint16_t nOpcode)
{
    size_t n = 0;
    for (const std::unique_ptr<CGameEffect>& p : list)
        n += p->GetOpcode() == nOpcode ? 1 : 0;
    return n;
}

class ConditionEffect : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        StartInArea("OSMIRE", 29, 9000, true);
    }

    CTimerWorld& Timer() { return m_pGame->GetWorldTimer(); }

    static cre_writer::Creature Body(int16_t nHitPoints, uint16_t nMax, uint32_t dwState = 0)
    {
        cre_writer::Creature c;
        c.hitPoints = nHitPoints;
        c.maxHitPoints = nMax;
        c.state = dwState | (nHitPoints <= 0 ? kDead : 0);
        c.scriptName = "OSGOLEM";
        return c;
    }

    CGameSprite* Enter(const cre_writer::Creature& c) { return EnterRecord(cre_writer::Write(c), "condition"); }

    // The clock moves one tick at a time, and the creature's AI step and
    // effect pass follow.
    void Run(CGameSprite* p, int nTicks)
    {
        for (int n = 0; n < nTicks; n++) {
            Timer().SetGameTime(Timer().GetGameTime() + 1);
            p->SetAIStepCount(p->GetAIStepCount() + 1);
            p->ProcessEffectList();
        }
        Handler().FlushQueue();
    }
};

// Two blindnesses make THAC0 and armour class worse by 4 once, build after
// build; a permanent one then writes the record once and adds nothing more.
// The effect leaving takes its icon along. Taking hold raises no hostility.
TEST_F(ConditionEffect, TwoBlindnessesCountOnce)
{
    CGameSprite* p = Enter(Body(20, 20));
    const int16_t nThac0 = p->GetDerivedStats().m_thac0, nArmor = p->GetDerivedStats().m_armorClass;
    const int16_t nBaseArmor = p->GetBaseStats().m_armorClass;
    p->GetTimedEffectList().AddEffect(MakeEffect(74, kTimed, 0, 0, 60));
    Apply(p, MakeEffect(74, kTimed, 0, 0, 60));
    for (int nBuild = 0; nBuild < 2; nBuild++) {
        SCOPED_TRACE(nBuild);
        EXPECT_EQ(p->GetDerivedStats().m_thac0, nThac0 + 4);
        EXPECT_EQ(p->GetDerivedStats().m_armorClass, nArmor + 4);
        EXPECT_NE(State(p) & kBlind, 0u);
        EXPECT_TRUE(p->HasPortraitIcon(8));
        Rebuild(p);
    }
    Apply(p, MakeEffect(74, kPermanent, 0, 0));
    Rebuild(p);
    EXPECT_EQ(p->GetBaseStats().m_thac0, nThac0 + 4);
    EXPECT_EQ(p->GetBaseStats().m_armorClass, nBaseArmor + 4);
    EXPECT_EQ(p->GetDerivedStats().m_thac0, nThac0 + 4);
    EXPECT_EQ(p->GetDerivedStats().m_armorClass, nArmor + 4);
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 74), 2u);
    p->AddPortraitIcon(8);
    p->GetTimedEffectList().RemoveEffects(*p, 74, nullptr);
    EXPECT_FALSE(p->HasPortraitIcon(8));

    // A hostile silence from another creature tells its target who struck
    // it; a hostile blindness only has the creature speak.
    CGameSprite* pCaster = Enter(Body(20, 20));
    for (uint16_t nOpcode : {uint16_t(38), uint16_t(74)}) {
        SCOPED_TRACE(nOpcode);
        Handler().FlushQueue();
        CGameEffect* pEffect = MakeEffect(nOpcode, kTimed, 0, 0, 60);
        pEffect->SetSourceId(pCaster->GetId(), -1);
        pEffect->GetRecord().m_nParentFlags = kParentHostile;
        p->AddEffect(pEffect, 1, 0, 0);
        EXPECT_EQ(Queued<CMessageAddTrigger>().size(), nOpcode == 38 ? 2u : 0u);
    }
}

// The plain conditions set their bit while they last; timing 1 also writes
// it into the record and ends the effect, but feeblemindedness has no
// permanent form.
TEST_F(ConditionEffect, PlainConditionsAndTheRecord)
{
    struct Case {
        uint16_t nOpcode;
        uint32_t dwBit;
        bool bWritesRecord;
    };
    const Case cases[] = {
        {38, 0x1000, true}, {63, 0x20000, true}, {69, 0x200000, true}, {76, 0x100000, false},
    };
    for (const Case& c : cases) {
        for (uint16_t nTiming : {kTimed, kPermanent}) {
            SCOPED_TRACE(testing::Message() << c.nOpcode << " timing " << nTiming);
            CGameSprite* p = Enter(Body(20, 20));
            Apply(p, MakeEffect(c.nOpcode, nTiming, 0, 0, 60));
            const bool bRecord = nTiming == kPermanent && c.bWritesRecord;
            EXPECT_EQ(State(p) & c.dwBit, c.dwBit);
            EXPECT_EQ(p->GetBaseStats().m_generalState & c.dwBit, bRecord ? c.dwBit : 0u);
            EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), c.nOpcode), bRecord ? 0u : 1u);
            if (c.nOpcode == 76) {
                EXPECT_EQ(p->GetDerivedStats().GetStat(38), 3);
            }
        }
    }
}

// A hasted creature slowed only loses its haste, its icon and the icon
// effects that show it; a plain one is slowed.
TEST_F(ConditionEffect, SlowCancelsHaste)
{
    CGameSprite* pHasted = Enter(Body(20, 20, kHasted));
    pHasted->GetTimedEffectList().AddEffect(MakeEffect(16, kTimed, 0, 2, 60));
    pHasted->GetTimedEffectList().AddEffect(MakeEffect(142, kTimed, 0, 38, 60));
    pHasted->GetTimedEffectList().AddEffect(MakeEffect(142, kTimed, 0, 6, 60));
    pHasted->GetEquippedEffectList().AddEffect(MakeEffect(142, 2, 0, 38));
    Apply(pHasted, MakeEffect(40, kTimed, 0, 0, 60));
    EXPECT_EQ(State(pHasted) & (kHasted | kSlowed), 0u);
    EXPECT_FALSE(pHasted->HasPortraitIcon(38));
    EXPECT_FALSE(pHasted->HasPortraitIcon(41));
    EXPECT_FALSE(pHasted->GetTimedEffectList().HasEffect(142, 38));
    EXPECT_FALSE(pHasted->GetEquippedEffectList().HasEffect(142, 38));
    EXPECT_TRUE(pHasted->GetTimedEffectList().HasEffect(142, 6));
    EXPECT_NE(pHasted->GetBaseStats().m_generalState & kHasted, 0u);

    CGameSprite* pPlain = Enter(Body(20, 20));
    Apply(pPlain, MakeEffect(40, kPermanent, 0, 0));
    EXPECT_NE(State(pPlain) & kSlowed, 0u);
    EXPECT_NE(pPlain->GetBaseStats().m_generalState & kSlowed, 0u);
    EXPECT_TRUE(pPlain->HasPortraitIcon(41));
    EXPECT_EQ(CountOpcode(pPlain->GetTimedEffectList(), 40), 0u);
}

// A creature dead when the build begins is not stunned; a living one is,
// and cannot act.
TEST_F(ConditionEffect, StunOnTheDead)
{
    CGameSprite* pDead = Enter(Body(0, 20));
    Apply(pDead, MakeEffect(45, kTimed, 0, 0, 60));
    EXPECT_EQ(pDead->GetDerivedStats().GetStat(CGameSprite::kStatHeld), 0);
    EXPECT_FALSE(pDead->HasPortraitIcon(55));

    CGameSprite* pLiving = Enter(Body(20, 20));
    Apply(pLiving, MakeEffect(45, kTimed, 0, 0, 60));
    EXPECT_EQ(State(pLiving) & (kStunned | kCannotAct), kStunned | kCannotAct);
    EXPECT_EQ(pLiving->GetDerivedStats().GetStat(CGameSprite::kStatHeld), 1);
    EXPECT_TRUE(pLiving->HasPortraitIcon(55));
}

// Deafness from an item and two timed ones leave one deafness, and the
// spell failures rise by 50 once, build after build.
TEST_F(ConditionEffect, OneDeafnessAndFiftyOnce)
{
    CGameSprite* p = Enter(Body(20, 20));
    p->GetEquippedEffectList().AddEffect(MakeEffect(80, 2, 0, 0));
    p->GetTimedEffectList().AddEffect(MakeEffect(80, kTimed, 0, 0, 60));
    Apply(p, MakeEffect(80, kPermanent, 0, 0));
    for (int nBuild = 0; nBuild < 2; nBuild++) {
        SCOPED_TRACE(nBuild);
        EXPECT_EQ(CountOpcode(p->GetEquippedEffectList(), 80) + CountOpcode(p->GetTimedEffectList(), 80), 1u);
        EXPECT_EQ(p->GetDerivedStats().GetStat(51), 50);
        EXPECT_EQ(p->GetDerivedStats().GetStat(52), 50);
        Rebuild(p);
    }
}

// Spell failure by the second parameter: the low byte of the first added
// to statistic 51, 52 or 194, modes 3..5 also marking the miscast.
TEST_F(ConditionEffect, CastingFailureByMode)
{
    struct Case {
        uint32_t nMode;
        int32_t n51, n52, n194, n196;
    };
    const Case cases[] = {
        {0, 7, 0, 0, 0}, {1, 0, 7, 0, 0}, {2, 0, 0, 7, 0},
        {3, 7, 0, 0, 1}, {4, 0, 7, 0, 1}, {5, 0, 0, 7, 1}, {6, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMode);
        CGameSprite* p = Enter(Body(20, 20));
        Apply(p, MakeEffect(60, kTimed, 0x307, c.nMode, 60));
        const CDerivedStats& stats = p->GetDerivedStats();
        EXPECT_EQ(stats.GetStat(51), c.n51);
        EXPECT_EQ(stats.GetStat(52), c.n52);
        EXPECT_EQ(stats.GetStat(194), c.n194);
        EXPECT_EQ(stats.GetStat(196), c.n196);
    }
}

// Disease modes 4..9 lower one ability each, through the bonus block, on
// every build; 9 with 2 takes 2 from charisma.
TEST_F(ConditionEffect, DiseaseLowersOneAbility)
{
    const int16_t stats[] = {36, 40, 41, 38, 39, 42};  // by mode 4..9
    for (uint32_t nMode = 4; nMode <= 9; nMode++) {
        SCOPED_TRACE(nMode);
        CGameSprite* p = Enter(Body(20, 20));
        Apply(p, MakeEffect(78, kTimed, 2, nMode, 60));
        Rebuild(p);
        for (int16_t nStat : stats)
            EXPECT_EQ(p->GetDerivedStats().GetStat(nStat), nStat == stats[nMode - 4] ? 8 : 10) << nStat;
    }
}

// A disease taking hold bounds its end by its mode: three points at one a
// second end three seconds into a minute's disease. Each second is poison
// damage. A second falls on every 15th run of the creature's periodic list,
// and an entry's ticks run out on the run before its last second would
// fall: three seconds of disease bring two.
TEST_F(ConditionEffect, DiseaseOverTime)
{
    CGameSprite* pSteady = Enter(Body(20, 20));
    pSteady->AddEffect(MakeEffect(78, kTimed, 3, 0, 60), 1, 0, 0);
    ASSERT_EQ(CountOpcode(pSteady->GetTimedEffectList(), 78), 1u);
    EXPECT_EQ(pSteady->GetTimedEffectList().GetEffect(78)->GetDuration(), Timer().GetGameTime() + 45);
    Run(pSteady, 31);
    EXPECT_EQ(HitPoints(pSteady), 18);
    Run(pSteady, 120);
    EXPECT_EQ(HitPoints(pSteady), 18);
    EXPECT_EQ(CountOpcode(pSteady->GetTimedEffectList(), 78), 0u);

    // The rate mode: two points each second.
    CGameSprite* pRate = Enter(Body(20, 20));
    pRate->AddEffect(MakeEffect(78, kTimed, 2, 2, 3), 1, 0, 0);
    Run(pRate, 150);
    EXPECT_EQ(HitPoints(pRate), 16);
}

// The game-wide halt stops disease and regeneration alike; a lost party
// stops only disease. Once the wait is over the points move again.
TEST_F(ConditionEffect, HitPointsOverTimeWait)
{
    struct Case {
        const char* name;
        uint16_t nOpcode;
        bool bHalt;
        int16_t nWhileWaiting;
    };
    const Case cases[] = {
        {"disease under the halt", 78, true, 20},
        {"disease while the party is lost", 78, false, 20},
        {"regeneration under the halt", 98, true, 20},
        {"regeneration while the party is lost", 98, false, 24},
    };
    const int32_t nModeBefore = m_pGame->GetGameMode().GetMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* p = Enter(Body(20, 40));
        Apply(p, MakeEffect(c.nOpcode, kTimed, 1, 2, 60));
        if (c.bHalt)
            m_pGame->StartHalt(1000, -1);
        else
            m_pGame->GetGameMode().SetMode(CGameMode::kModeGameOver);
        Run(p, 60);
        EXPECT_EQ(HitPoints(p), c.nWhileWaiting);
        m_pGame->StartHalt(0, -1);
        m_pGame->GetGameMode().SetMode(nModeBefore);
        Run(p, 60);
        EXPECT_NE(HitPoints(p), c.nWhileWaiting);
    }
}

// Regeneration of mode 4 restores the third parameter's points every
// first-parameter seconds, and stops at the maximum.
TEST_F(ConditionEffect, RegenerationEveryIntervalSeconds)
{
    CGameSprite* p = Enter(Body(10, 40));
    CGameEffect* pRegeneration = MakeEffect(98, kTimed, 2, 4, 60);
    pRegeneration->GetRecord().m_nParam3 = 5;
    Apply(p, pRegeneration);
    const struct {
        int nTicks;
        int16_t nHitPoints;
    } steps[] = {{15, 10}, {15, 15}, {15, 15}, {15, 20}, {60, 30}, {90, 40}};
    for (const auto& step : steps) {
        Run(p, step.nTicks);
        EXPECT_EQ(HitPoints(p), step.nHitPoints) << Timer().GetGameTime();
    }
}

// Stone to flesh finishes on a living creature; a petrified one is flesh
// again with 1 hit point, its animation standing, and its death taken back.
TEST_F(ConditionEffect, StoneToFlesh)
{
    CGameSprite* pLiving = Enter(Body(12, 20));
    Apply(pLiving, MakeEffect(43, kTimed, 0, 0, 60));
    EXPECT_EQ(CountOpcode(pLiving->GetTimedEffectList(), 43), 0u);
    EXPECT_EQ(HitPoints(pLiving), 12);

    CVariableTable& globals = m_pGame->GetGlobalVariables();
    CGameVariable counter;
    counter.SetName("SPRITE_IS_DEADOSGOLEM");
    counter.m_nValue = 1;
    globals.Add(counter);
    CGameSprite* pStone = Enter(Body(0, 20, kStone));
    pStone->GetBaseStats().m_generalState &= ~kDead;
    Rebuild(pStone);
    Apply(pStone, MakeEffect(43, kTimed, 0, 0, 60));
    EXPECT_EQ((State(pStone) | pStone->GetBaseStats().m_generalState) & kStone, 0u);
    EXPECT_EQ(HitPoints(pStone), 1);
    EXPECT_EQ(pStone->GetAnimation().GetSequence(), uint16_t(CGameSprite::kSeqReady));
    EXPECT_EQ(pStone->GetColorEffectsResetRequest(), 1u);
    Handler().Update();
    EXPECT_EQ(globals.Find("SPRITE_IS_DEADOSGOLEM")->m_nValue, 0);

    // An arena cures nobody: the statue dies a plain death instead.
    m_pGame->GetGameMode().m_bArenaGame = 1;
    CGameSprite* pArena = Enter(Body(0, 20, kStone));
    pArena->GetBaseStats().m_generalState &= ~kDead;
    Rebuild(pArena);
    Apply(pArena, MakeEffect(43, kTimed, 0, 0, 60));
    EXPECT_NE(pArena->GetBaseStats().m_generalState & kDead, 0u);
    EXPECT_EQ(HitPoints(pArena), 0);
    EXPECT_EQ(CountOpcode(pArena->GetTimedEffectList(), 43), 0u);
}

// A temporary sleep leaves one delayed sequence effect, however often it is
// applied again; it lays the creature down and breaks its cast.
TEST_F(ConditionEffect, SleepAddsOneWaking)
{
    CGameSprite* p = Enter(Body(20, 20));
    Apply(p, MakeEffect(39, kTimed, 0, 0, 20));
    Rebuild(p);
    Rebuild(p);
    ASSERT_EQ(CountOpcode(p->GetTimedEffectList(), 138), 1u);
    const CGameEffect& wake = *p->GetTimedEffectList().GetEffect(138);
    EXPECT_EQ(wake.GetParam2(), 1u);
    EXPECT_EQ(wake.GetSourceId(), p->GetId());
    EXPECT_EQ(wake.GetDuration(), p->GetTimedEffectList().GetEffect(39)->GetDuration());
    EXPECT_EQ(State(p) & (kAsleep | kCannotAct), kAsleep | kCannotAct);
    EXPECT_EQ(p->GetCurrentSequence(), uint16_t(CGameSprite::kSeqSleep));
    EXPECT_TRUE(p->GetCastDisrupted());
    EXPECT_TRUE(p->HasPortraitIcon(14));

    CGameSprite* pForGood = Enter(Body(20, 20));
    Apply(pForGood, MakeEffect(39, kPermanent, 0, 0));
    EXPECT_EQ(CountOpcode(pForGood->GetTimedEffectList(), 138), 0u);
    EXPECT_EQ(pForGood->GetBaseStats().m_generalState & (kAsleep | kCannotAct), kAsleep | kCannotAct);
}

}  // namespace condition_test
