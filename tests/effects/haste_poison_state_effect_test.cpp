// Haste against slow, poison with its periodic damage over a driven clock,
// and the small state changes (thawing, invisibility, morale, panic), on
// creatures built from records standing in a code-built area of a running
// game with seeded rolls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "effects/creature_area_fixture.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"

namespace haste_poison_test {

constexpr uint16_t kPermanent = 1, kWhileWorn = 2, kEndTick = 0x1000;
constexpr uint32_t kBerserk = 0x2, kPanic = 0x4, kInvisible = 0x10, kFrozen = 0x40, kPoisoned = 0x4000,
                   kHasted = 0x8000, kSlowed = 0x10000, kImprovedInvisible = 0x400000;
constexpr uint32_t kStart = 9000;

using effect_fixture::MakeEffect;

class ConditionFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        StartInArea("OSMIRE", 41, kStart, true);
    }

    void At(uint32_t nTime) { m_pGame->GetWorldTimer().SetGameTime(nTime); }
    uint32_t Now() { return m_pGame->GetWorldTimer().GetGameTime(); }

    CGameSprite* Enter(int16_t nHitPoints, uint32_t dwState = 0)
    {
        cre_writer::Creature c;
        c.scriptName = "OSMARSH";
        c.hitPoints = nHitPoints;
        c.maxHitPoints = 60;
        c.state = dwState;
        return EnterRecord(cre_writer::Write(c), "condition");
    }

    // One tick of the running clock at a time, each with the creature's
    // effect pass (and so its periodic pass).
    void RunTicks(CGameSprite* p, uint32_t nTicks)
    {
        for (uint32_t i = 0; i < nTicks; i++) {
            At(Now() + 1);
            p->ProcessEffectList();
        }
    }

    static const CPeriodicEffectPoison* Poison(CGameSprite* p, size_t n = 0)
    {
        return dynamic_cast<const CPeriodicEffectPoison*>(p->GetDerivedStats().m_periodicEffects.GetAt(n));
    }
};

// ---- Haste

class HasteEffect : public ConditionFixture {};

// A slowed creature only loses the slow and its icon effect; the variant
// statistic is set all the same, and nothing is hasted.
TEST_F(HasteEffect, OnTheSlowedCancelsTheSlowOnly)
{
    CGameSprite* p = Enter(20, kSlowed);
    p->GetTimedEffectList().AddEffect(MakeEffect(142, kWhileWorn, 0, 41));
    p->GetTimedEffectList().AddEffect(MakeEffect(142, kWhileWorn, 0, 7));
    p->AddPortraitIcon(41);
    Apply(p, MakeEffect(16, 0, 0, 1, 60));
    EXPECT_EQ(State(p) & (kSlowed | kHasted), 0u);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kSlowed, kSlowed);
    EXPECT_EQ(p->GetDerivedStats().GetStat(155), 1);
    EXPECT_EQ(p->GetDerivedStats().GetStat(185), 0);
    EXPECT_FALSE(p->HasPortraitIcon(41));
    EXPECT_FALSE(p->HasPortraitIcon(110));
    EXPECT_FALSE(p->HasPortraitIcon(38));
    EXPECT_FALSE(p->GetTimedEffectList().HasEffect(142, 41));
    EXPECT_TRUE(p->GetTimedEffectList().HasEffect(142, 7));
    EXPECT_TRUE(p->GetTimedEffectList().HasEffect(16));
}

TEST_F(HasteEffect, OnAPlainCreatureHastesWithItsVariant)
{
    CGameSprite* p = Enter(20);
    Apply(p, MakeEffect(16, 0, 0, 2, 60));
    EXPECT_EQ(State(p) & kHasted, kHasted);
    EXPECT_EQ(p->GetDerivedStats().GetStat(155), 0);
    EXPECT_EQ(p->GetDerivedStats().GetStat(185), 1);
    EXPECT_TRUE(p->HasPortraitIcon(38));
    // Opcode 317 is the same class; variant 1 shows its own icon.
    CGameSprite* q = Enter(20);
    Apply(q, MakeEffect(317, 0, 0, 1, 60));
    EXPECT_EQ(State(q) & kHasted, kHasted);
    EXPECT_TRUE(q->HasPortraitIcon(110));
    EXPECT_FALSE(q->HasPortraitIcon(38));
}

// Only timing 1 writes the record and ends; the delayed and kept forms are
// applied as lasting effects.
TEST_F(HasteEffect, OnlyTimingOneIsPermanent)
{
    for (uint16_t nTiming : {kPermanent, uint16_t(4), uint16_t(7), uint16_t(9)}) {
        SCOPED_TRACE(nTiming);
        CGameSprite* p = Enter(20);
        std::unique_ptr<CGameEffect> pHaste(MakeEffect(16, nTiming, 0, 0));
        EXPECT_EQ(pHaste->ApplyEffect(*p), 1);
        const bool bPermanent = nTiming == kPermanent;
        EXPECT_EQ(State(p) & kHasted, kHasted);
        EXPECT_EQ((p->GetBaseStats().m_generalState & kHasted) != 0, bPermanent);
        EXPECT_EQ(pHaste->IsDone(), bPermanent);
    }
}

// ---- Poison

class PoisonEffect : public ConditionFixture {};

// Mode 0 deals a point a second for its first parameter in seconds, however
// long the effect was made to last.
TEST_F(PoisonEffect, ModeZeroEndsWithItsPoints)
{
    CGameSprite* p = Enter(30);
    p->AddEffect(MakeEffect(25, 0, 6, 0, 60));
    EXPECT_EQ(p->GetTimedEffectList().front()->GetDuration(), kStart + 90);
    EXPECT_EQ(State(p) & kPoisoned, kPoisoned);
    RunTicks(p, 89);
    EXPECT_TRUE(p->GetTimedEffectList().HasEffect(25));
    RunTicks(p, 1);
    EXPECT_FALSE(p->GetTimedEffectList().HasEffect(25));
    EXPECT_EQ(State(p) & kPoisoned, 0u);
    EXPECT_EQ(HitPoints(p), 24);
    // Nothing more once it has gone.
    RunTicks(p, 60);
    EXPECT_EQ(HitPoints(p), 24);
}

// Mode 1's bound is that percentage of the hit points, counted in ticks.
TEST_F(PoisonEffect, ModeOneBoundsByHitPointsInTicks)
{
    CGameSprite* p = Enter(30);
    p->AddEffect(MakeEffect(25, 0, 50, 1, 60));
    ASSERT_NE(Poison(p), nullptr);
    EXPECT_EQ(Poison(p)->GetMode(), 0);
    EXPECT_EQ(Poison(p)->GetAmount(), 15);
    EXPECT_EQ(Poison(p)->GetRemainingTicks(), 15);
    RunTicks(p, 14);
    EXPECT_TRUE(p->GetTimedEffectList().HasEffect(25));
    RunTicks(p, 1);
    EXPECT_FALSE(p->GetTimedEffectList().HasEffect(25));
}

// Mode 3 made for good has no end and strikes every interval-th second;
// mode 4 strikes with its third parameter.
TEST_F(PoisonEffect, IntervalModesStrikeEveryNthSecond)
{
    CGameSprite* p = Enter(50);
    p->AddEffect(MakeEffect(25, kPermanent, 4, 3));
    ASSERT_NE(Poison(p), nullptr);
    EXPECT_EQ(Poison(p)->GetMode(), 3);
    EXPECT_EQ(Poison(p)->GetInterval(), 4);
    EXPECT_EQ(Poison(p)->GetDamagePerHit(), 1);
    EXPECT_EQ(Poison(p)->GetRemainingTicks(), 0x7FFFFFFF);
    RunTicks(p, 16 * 15);
    EXPECT_EQ(HitPoints(p), 46);
    EXPECT_TRUE(p->GetTimedEffectList().HasEffect(25));

    CGameSprite* q = Enter(50);
    CGameEffect* pFour = MakeEffect(25, 0, 2, 4, 60);
    pFour->GetRecord().m_nParam3 = 5;
    q->AddEffect(pFour);
    ASSERT_NE(Poison(q), nullptr);
    EXPECT_EQ(Poison(q)->GetMode(), 3);
    EXPECT_EQ(Poison(q)->GetInterval(), 2);
    EXPECT_EQ(Poison(q)->GetDamagePerHit(), 5);
    RunTicks(q, 6 * 15);
    EXPECT_EQ(HitPoints(q), 35);
}

// A mode above 4 poisons, yet its periodic part has no time to deal.
TEST_F(PoisonEffect, UnknownModeMarksPoisonedWithNoTimeLeft)
{
    CGameSprite* p = Enter(30);
    p->AddEffect(MakeEffect(25, 0, 9, 5, 60));
    EXPECT_EQ(State(p) & kPoisoned, kPoisoned);
    ASSERT_NE(Poison(p), nullptr);
    EXPECT_EQ(Poison(p)->GetRemainingTicks(), 0);
    RunTicks(p, 30);
    EXPECT_EQ(HitPoints(p), 30);
    EXPECT_TRUE(p->GetTimedEffectList().HasEffect(25));
}

// The poison holds off under a game-wide halt (unless the creature is the
// one exempt) and while the party is lost.
TEST_F(PoisonEffect, WaitsUnderTheHaltAndWhileThePartyIsLost)
{
    struct Case {
        const char* name;
        bool bHalt, bExempt;
        int32_t nMode;
        int16_t nExpected;
    };
    const Case cases[] = {
        {"running", false, false, CGameMode::kModeNone, 26},
        {"halted", true, false, CGameMode::kModeNone, 30},
        {"halted but exempt", true, true, CGameMode::kModeNone, 26},
        {"party lost", false, false, CGameMode::kModeGameOver, 30},
        {"party lost, interface hidden", false, false, CGameMode::kModeHidden, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
        CGameSprite* p = Enter(30);
        p->AddEffect(MakeEffect(25, kEndTick, 2, 2, Now() + 900));
        if (c.bHalt)
            m_pGame->StartHalt(100000, c.bExempt ? p->GetId() : -1);
        m_pGame->GetGameMode().m_nMode = c.nMode;
        RunTicks(p, 30);
        EXPECT_EQ(HitPoints(p), c.nExpected);
        m_pGame->StartHalt(0, -1);
    }
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
}

// A long span of passing time deals its seconds in one pass, no more than
// the ticks left hold.
TEST_F(PoisonEffect, SpanDealsTheSecondsLeftAtOnce)
{
    CGameSprite* p = Enter(40);
    auto* pPoison = new CPeriodicEffectPoison;
    pPoison->SetMode(2);
    pPoison->SetDamagePerHit(3);
    pPoison->SetRemainingTicks(60);
    CPeriodicEffectList list;
    list.Add(pPoison);
    list.ProcessPaced(*p, 150);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(HitPoints(p), 28);
    // A finished entry goes unprocessed.
    list.Add(pPoison = new CPeriodicEffectPoison);
    pPoison->SetMode(2);
    pPoison->SetDamagePerHit(3);
    pPoison->SetRemainingTicks(600);
    list.FinishKind(CPeriodicEffectPoison::kKindPoison);
    list.ProcessPaced(*p, 150);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(HitPoints(p), 28);
}

// A copied list keeps each entry's kind and its pace: poison's second falls
// one pass before disease's and regeneration's, and regeneration heals.
TEST_F(PoisonEffect, CopiesKeepTheirKindAndPace)
{
    struct Case {
        const char* name;
        CPeriodicEffectPoison* pEntry;
        uint16_t nKind;
        int16_t nAfter14, nAfter15;
    };
    const Case cases[] = {
        {"poison", new CPeriodicEffectPoison, CPeriodicEffectPoison::kKindPoison, 27, 27},
        {"disease", new CPeriodicEffectDisease, CPeriodicEffectDisease::kKindDisease, 30, 27},
        {"regeneration", new CPeriodicEffectRegeneration, CPeriodicEffectRegeneration::kKindRegeneration, 30, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* p = Enter(30);
        CPeriodicEffectList original;
        original.Add(c.pEntry);
        c.pEntry->SetMode(CPeriodicEffectPoison::kModeRate);
        c.pEntry->SetDamagePerHit(3);
        c.pEntry->SetRemainingTicks(600);
        CPeriodicEffectList list;
        list.Copy(original);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.GetAt(0)->GetKind(), c.nKind);
        EXPECT_EQ(typeid(*list.GetAt(0)), typeid(*c.pEntry));
        for (int i = 0; i < 14; i++)
            list.ProcessPaced(*p, 1);
        EXPECT_EQ(HitPoints(p), c.nAfter14);
        list.ProcessPaced(*p, 1);
        EXPECT_EQ(HitPoints(p), c.nAfter15);
    }
}

// ---- Thawing, invisibility, morale and panic

class DefrostInvisibleMorale : public ConditionFixture {};

TEST_F(DefrostInvisibleMorale, MoraleByModeWithinItsRange)
{
    struct Case {
        uint8_t nMorale;
        uint32_t nParam1, nMode;
        uint8_t nExpected;
        bool bDone;
    };
    const Case cases[] = {
        {10, uint32_t(-15), 0, 0, true},
        {10, 15, 0, 20, true},
        {12, 50, 2, 6, true},
        {3, 25, 1, 20, true},
        {3, 0x1FF, 1, 0, true},  // the low 8 bits, signed: -1
        {7, 5, 3, 7, false},     // no such mode: nothing, and it stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nMorale) << " mode " << c.nMode << " by " << int32_t(c.nParam1));
        CGameSprite* p = Enter(20);
        p->GetBaseStats().m_morale = c.nMorale;
        Apply(p, MakeEffect(23, kPermanent, c.nParam1, c.nMode));
        EXPECT_EQ(p->GetBaseStats().m_morale, c.nExpected);
        EXPECT_EQ(p->GetTimedEffectList().HasEffect(23), !c.bDone);
    }
}

// Morale and panic wait, without ending, while the creature is berserk,
// and act once it no longer is.
TEST_F(DefrostInvisibleMorale, BerserkCreatureMakesMoraleAndPanicWait)
{
    CGameSprite* p = Enter(20, kBerserk);
    p->GetBaseStats().m_morale = 10;
    p->GetTimedEffectList().AddEffect(MakeEffect(23, kPermanent, 5, 0));
    p->GetTimedEffectList().AddEffect(MakeEffect(24, 0, 0, 0, 60));
    Settle(p);
    EXPECT_EQ(p->GetBaseStats().m_morale, 10);
    EXPECT_EQ(State(p) & kPanic, 0u);
    EXPECT_EQ(p->GetTimedEffectList().size(), 2u);
    p->GetBaseStats().m_generalState &= ~kBerserk;
    Settle(p);
    EXPECT_EQ(p->GetBaseStats().m_morale, 15);
    EXPECT_EQ(State(p) & kPanic, kPanic);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kPanic, 0u);
    EXPECT_EQ(p->GetTimedEffectList().size(), 1u);
}

// Permanent panic goes into the record once and ends.
TEST_F(DefrostInvisibleMorale, PermanentPanicWritesTheRecord)
{
    CGameSprite* p = Enter(20);
    Apply(p, MakeEffect(24, kPermanent, 0, 0));
    EXPECT_EQ(p->GetBaseStats().m_generalState & kPanic, kPanic);
    EXPECT_EQ(State(p) & kPanic, kPanic);
    EXPECT_FALSE(p->GetTimedEffectList().HasEffect(24));
}

// Thawing ends at once whether or not there was anything to thaw.
TEST_F(DefrostInvisibleMorale, DefrostThawsOnlyTheFrozen)
{
    CGameSprite* p = Enter(20);
    const uint32_t dwBefore = p->GetBaseStats().m_generalState;
    Apply(p, MakeEffect(14, kPermanent, 0, 0));
    EXPECT_EQ(p->GetBaseStats().m_generalState, dwBefore);
    EXPECT_EQ(HitPoints(p), 20);
    EXPECT_TRUE(p->GetTimedEffectList().empty());

    CGameSprite* q = Enter(20, kFrozen);
    Apply(q, MakeEffect(14, kPermanent, 0, 0));
    EXPECT_EQ(q->GetBaseStats().m_generalState & kFrozen, 0u);
    EXPECT_EQ(State(q) & kFrozen, 0u);
    EXPECT_EQ(HitPoints(q), 1);
    EXPECT_TRUE(q->GetTimedEffectList().empty());
}

// An improved invisibility brings a plain one of the same timing: two
// effects, both bits, each told to every machine by its own kind.
TEST_F(DefrostInvisibleMorale, ImprovedInvisibilityLeavesTwoEffects)
{
    CGameSprite* p = Enter(20);
    p->AddEffect(MakeEffect(20, 0, 0, 1, 60));
    const CGameEffectList& list = p->GetTimedEffectList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.HasEffect(20, 0));
    EXPECT_TRUE(list.HasEffect(20, 1));
    EXPECT_EQ(list.GetEffect(20, 0)->GetDuration(), list.GetEffect(20, 1)->GetDuration());
    std::vector<uint8_t> kinds;
    for (const CMessageSetEffectVisual* pMessage : Queued<CMessageSetEffectVisual>())
        kinds.push_back(pMessage->GetKind());
    EXPECT_EQ(kinds, std::vector<uint8_t>({2, 9}));
    Settle(p);
    EXPECT_EQ(State(p) & (kInvisible | kImprovedInvisible), kInvisible | kImprovedInvisible);
    EXPECT_EQ(p->GetBaseStats().m_generalState & (kInvisible | kImprovedInvisible), 0u);
    // Once the messages have run the creature shows as invisible, and later
    // builds tell nobody again.
    Handler().Update();
    EXPECT_TRUE(p->IsInvisibleShown());
    Settle(p);
    EXPECT_TRUE(Queued<CMessageSetEffectVisual>().empty());
}

// The message of a plain invisibility sets the plain bit alone.
TEST_F(DefrostInvisibleMorale, PlainInvisibilityMessageSetsItsOwnBit)
{
    CGameSprite* p = Enter(20);
    Apply(p, MakeEffect(20, 0, 0, 0, 60));
    ASSERT_EQ(Queued<CMessageSetEffectVisual>().size(), 1u);
    Handler().Update();
    EXPECT_TRUE(p->IsInvisibleShown());
    EXPECT_EQ(State(p) & (kInvisible | kImprovedInvisible), kInvisible);
}

// Permanent invisibility keeps its bit in the record too.
TEST_F(DefrostInvisibleMorale, PermanentInvisibilityWritesTheRecord)
{
    CGameSprite* p = Enter(20);
    Apply(p, MakeEffect(20, kPermanent, 0, 0));
    EXPECT_EQ(p->GetBaseStats().m_generalState & kInvisible, kInvisible);
    EXPECT_TRUE(p->GetTimedEffectList().HasEffect(20));
}

}  // namespace haste_poison_test
