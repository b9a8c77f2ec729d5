// The periodic kinds of opcodes 272 (an effect file over time) and 235
// (push and pull), and the second pace they share with poison, driven by a
// clock and passes of the periodic lists on creatures built from records in
// a running game with an effect file in its installation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "effects/PeriodicMakers.h"
#include "effects/creature_area_fixture.h"
#include "effects/effect_writer.h"
#include "game/GameMode.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"

namespace periodic_maker_test {

constexpr uint16_t kEndTick = 0x1000;
constexpr uint32_t kStart = 6000;

using effect_fixture::MakeEffect;

CResRef Name(const char* psz)
{
    CResRef r;
    r = psz;
    return r;
}

class PeriodicFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // One point of damage each time the file is applied.
        effect_writer::Record hurt;
        hurt.opcode = 12, hurt.timing = 1, hurt.param1 = 1;
        const std::vector<uint8_t> file = effect_writer::WriteFile(hurt);
        WriteOverride("OSSTING.eff", std::string(file.begin(), file.end()));
        StartInArea("OSMIRE", 23, kStart, true);
    }

    CGameSprite* Enter(int16_t nHitPoints, uint16_t nAnimation = 0x6000, CPoint pt = CPoint(200, 200))
    {
        cre_writer::Creature c;
        c.scriptName = "OSMARSH";
        c.hitPoints = nHitPoints;
        c.maxHitPoints = 400;
        c.animation = nAnimation;
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "periodic", pt);
        Settle(p);
        return p;
    }

    void At(uint32_t nTime) { m_pGame->GetWorldTimer().SetGameTime(nTime); }
    uint32_t Now() { return m_pGame->GetWorldTimer().GetGameTime(); }

    // An effect-file entry of the mode with the ticks left.
    static CPeriodicEffect272* FileEntry(uint16_t nMode, uint16_t nInterval, uint16_t nPerSecond, int32_t nTicks,
                                         const char* pszFile = "OSSTING")
    {
        auto* pEntry = new CPeriodicEffect272;
        pEntry->SetMode(nMode);
        pEntry->SetAmount(1);
        pEntry->SetInterval(nInterval);
        pEntry->SetDamagePerHit(nPerSecond);
        pEntry->SetRemainingTicks(nTicks);
        pEntry->SetResRef(Name(pszFile));
        return pEntry;
    }

    // The hit points after every second, each second 15 paced passes of one
    // tick.
    static std::vector<int16_t> BySecond(CGameSprite* p, CPeriodicEffectList& list, int nSeconds)
    {
        std::vector<int16_t> out;
        for (int s = 0; s < nSeconds; s++) {
            for (int i = 0; i < 15; i++)
                list.ProcessPaced(*p, 1);
            out.push_back(HitPoints(p));
        }
        return out;
    }
};

// ---- The effect file over time

class PeriodicFileEffect : public PeriodicFixture {};

// Type 3 with interval 3: nothing in the first two seconds, then the file
// every second, as the count is never reset. Type 0 applies once a second
// and ends when its amount is 0.
TEST_F(PeriodicFileEffect, IntervalWaitsThenAppliesEverySecond)
{
    CGameSprite* p = Enter(100);
    CPeriodicEffectList list;
    list.Add(FileEntry(CPeriodicEffectPoison::kModeInterval, 3, 1, 100000));
    EXPECT_EQ(BySecond(p, list, 5), (std::vector<int16_t>{100, 100, 99, 98, 97}));

    CGameSprite* q = Enter(100);
    CPeriodicEffectList steady;
    steady.Add(FileEntry(CPeriodicEffectPoison::kModeSteady, 1, 1, 100000));
    EXPECT_EQ(BySecond(q, steady, 3), (std::vector<int16_t>{99, 98, 97}));
    CPeriodicEffect272* pSpent = FileEntry(CPeriodicEffectPoison::kModeSteady, 1, 1, 100000);
    pSpent->SetAmount(0);
    steady.RemoveAll();
    steady.Add(pSpent);
    BySecond(q, steady, 1);
    EXPECT_EQ(steady.size(), 0u);
    EXPECT_EQ(HitPoints(q), 97);
}

// The apply: the entry remade at every build from the effect's mode, its
// end and its file, acting for the effect's source.
TEST_F(PeriodicFileEffect, ApplyMakesTheEntryByMode)
{
    CGameSprite* p = Enter(100);
    CGameEffect* pEffect = MakeEffect(272, kEndTick, 4, 2, Now() + 300);
    memcpy(pEffect->GetRecord().m_resRef, "OSSTING", 7);
    pEffect->SetSourceId(p->GetId(), -1);
    Apply(p, pEffect);
    auto* pEntry = dynamic_cast<CPeriodicEffect272*>(p->GetDerivedStats().m_periodicEffects.GetAt(0));
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->GetKind(), CPeriodicEffect272::kKindEffectFile);
    EXPECT_EQ(pEntry->GetMode(), CPeriodicEffectPoison::kModeRate);
    EXPECT_EQ(pEntry->GetDamagePerHit(), 4);
    // The build's own periodic pass has run one tick of it.
    EXPECT_EQ(pEntry->GetRemainingTicks(), 299);
    EXPECT_EQ(pEntry->GetResRef(), Name("OSSTING"));
    EXPECT_EQ(pEntry->GetSourceId(), p->GetId());

    // Timing 2 has no end of its own; mode 1 keeps the defaults.
    CGameSprite* q = Enter(100);
    Apply(q, MakeEffect(272, 2, 4, 1));
    pEntry = dynamic_cast<CPeriodicEffect272*>(q->GetDerivedStats().m_periodicEffects.GetAt(0));
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->GetMode(), CPeriodicEffectPoison::kModeSteady);
    EXPECT_EQ(pEntry->GetAmount(), -1);
    EXPECT_EQ(int64_t(pEntry->GetRemainingTicks()), int64_t(0x7FFFFFFF) - Now() - 1);
}

// The entry keeps what it needs of its maker: a copy made before the maker
// is dispelled and deleted still applies, in the maker's name (ASan sees
// any read of the deleted maker).
TEST_F(PeriodicFileEffect, OutlivesItsDispelledMaker)
{
    CGameSprite* p = Enter(100);
    CGameSprite* pCaster = Enter(50, 0x6000, CPoint(300, 300));
    CGameEffect* pEffect = MakeEffect(272, 2, 0, 2);
    memcpy(pEffect->GetRecord().m_resRef, "OSSTING", 7);
    pEffect->SetSourceId(pCaster->GetId(), p->GetId());
    Apply(p, pEffect);
    CPeriodicEffectList copy;
    copy.Copy(p->GetDerivedStats().m_periodicEffects);
    ASSERT_EQ(copy.size(), 1u);
    p->GetTimedEffectList().RemoveEffects(*p, 272, p->GetTimedEffectList().GetCurrentPosition(),
                                          CGameEffectList::kAnyParam2, nullptr, false);
    ASSERT_FALSE(p->GetTimedEffectList().HasEffect(272));
    auto* pEntry = dynamic_cast<CPeriodicEffect272*>(copy.GetAt(0));
    pEntry->SetDamagePerHit(2);
    for (int i = 0; i < 15; i++)
        copy.ProcessPaced(*p, 1);
    EXPECT_EQ(pEntry->GetLastApplications(), 2);
    EXPECT_EQ(HitPoints(p), 98);
}

// A missing file applies nothing; a long span runs at most 100 seconds, so
// an interval beyond that is never reached in one pass.
TEST_F(PeriodicFileEffect, MissingFileAndLongSpan)
{
    CGameSprite* p = Enter(100);
    CPeriodicEffectList list;
    list.Add(FileEntry(CPeriodicEffectPoison::kModeRate, 1, 3, 100000, "OSNONE"));
    BySecond(p, list, 2);
    EXPECT_EQ(HitPoints(p), 100);
    EXPECT_EQ(list.size(), 1u);

    CPeriodicEffectList span;
    auto* pFar = FileEntry(CPeriodicEffectPoison::kModeInterval, 101, 1, 100000);
    span.Add(pFar);
    span.ProcessPaced(*p, 15000);
    EXPECT_EQ(pFar->GetLastApplications(), 0);
    EXPECT_EQ(pFar->GetRemainingTicks(), 85000);
    CPeriodicEffectList near;
    auto* pNear = FileEntry(CPeriodicEffectPoison::kModeInterval, 100, 1, 100000);
    near.Add(pNear);
    near.ProcessPaced(*p, 15000);
    EXPECT_EQ(pNear->GetLastApplications(), 1);
    EXPECT_EQ(HitPoints(p), 99);
}

// The halt holds the entry unless the creature is exempt by statistic 197;
// a lost party holds it too.
TEST_F(PeriodicFileEffect, WaitsUnderTheHaltAndTheLostParty)
{
    struct Case {
        const char* name;
        bool bHalt, bStat197;
        int32_t nMode;
        int16_t nExpected;
    };
    const Case cases[] = {
        {"running", false, false, CGameMode::kModeNone, 98},
        {"halted", true, false, CGameMode::kModeNone, 100},
        {"halted, statistic 197", true, true, CGameMode::kModeNone, 98},
        {"party lost", false, false, CGameMode::kModeGameOver, 100},
        {"party lost, hidden", false, false, CGameMode::kModeHidden, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* p = Enter(100);
        if (c.bStat197)
            p->GetDerivedStats().SetStat(CGameSprite::kStatKeepsColours, 1);
        if (c.bHalt)
            m_pGame->StartHalt(100000, -1);
        m_pGame->GetGameMode().m_nMode = c.nMode;
        CPeriodicEffectList list;
        list.Add(FileEntry(CPeriodicEffectPoison::kModeRate, 1, 1, 100000));
        BySecond(p, list, 2);
        EXPECT_EQ(HitPoints(p), c.nExpected);
        m_pGame->StartHalt(0, -1);
        m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
    }
}

// ---- The pace of seconds

class PeriodicSecondPace : public PeriodicFixture {};

// A poison of 20 ticks run a tick at a time strikes on the pass whose count
// reaches a multiple of 15 and is gone on the pass that uses its last tick.
TEST_F(PeriodicSecondPace, TwentyTickPoisonStrikesOnceAndEndsOnItsLastTick)
{
    CGameSprite* p = Enter(100);
    CPeriodicEffectList list;
    auto* pPoison = new CPeriodicEffectPoison;
    pPoison->SetMode(CPeriodicEffectPoison::kModeRate);
    pPoison->SetDamagePerHit(5);
    pPoison->SetRemainingTicks(20);
    list.Add(pPoison);
    std::vector<int> strikes;
    for (int i = 0; i < 20; i++) {
        ASSERT_EQ(list.size(), 1u) << i;
        const int16_t nBefore = HitPoints(p);
        list.ProcessPaced(*p, 1);
        if (HitPoints(p) != nBefore)
            strikes.push_back(i);
    }
    EXPECT_EQ(strikes, std::vector<int>{13});
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(HitPoints(p), 95);
}

// Through the poison effect on a running clock: mode 0 with nothing to deal
// ends in its first second; mode 3 with interval 3 strikes every third.
TEST_F(PeriodicSecondPace, PoisonModesOnTheClock)
{
    CGameSprite* p = Enter(100);
    p->AddEffect(MakeEffect(25, kEndTick, 0, 0, Now() + 600));
    for (int i = 0; i < 30; i++) {
        At(Now() + 1);
        p->ProcessEffectList();
    }
    EXPECT_EQ(HitPoints(p), 100);

    CGameSprite* q = Enter(100);
    q->AddEffect(MakeEffect(25, kEndTick, 3, 3, Now() + 100000));
    for (int i = 0; i < 9 * 15; i++) {
        At(Now() + 1);
        q->ProcessEffectList();
    }
    EXPECT_EQ(HitPoints(q), 97);
}

// ---- Push and pull

class PeriodicPushPull : public PeriodicFixture {};

// The step alone, in a 640 x 480 area unless said: the pull lands on the
// centre once its reach covers the distance, the push moves straight away
// by the reach, and the margins hold both.
TEST_F(PeriodicPushPull, StepsInTheCorrectedSpaceWithinTheMargins)
{
    struct Case {
        const char* name;
        int16_t nType;
        CPoint pt, centre;
        int64_t nReach;
        int32_t nWidth, nHeight;
        CPoint expected;
    };
    const Case cases[] = {
        {"pull covers the distance", 2, {200, 200}, {230, 215}, 40, 640, 480, {230, 214}},
        {"pull short of the centre", 2, {200, 300}, {400, 300}, 50, 640, 480, {250, 300}},
        {"push straight away", 1, {300, 300}, {200, 300}, 60, 640, 480, {360, 300}},
        {"push clamped by the right margin", 1, {600, 300}, {500, 300}, 100, 640, 480, {607, 300}},
        {"push clamped by the top margin", 1, {300, 40}, {300, 200}, 90, 640, 480, {300, 25}},
        {"area 40 pixels wide", 1, {20, 300}, {30, 300}, 6, 40, 480, {7, 300}},
        {"reach of a long span", 1, {300, 300}, {200, 300}, int64_t(6) * 0x7FFFFFFF, 640, 480, {607, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint pt = CPeriodicEffect235::NextPoint(c.nType, c.pt, c.centre, c.nReach, c.nWidth, c.nHeight);
        EXPECT_EQ(pt.x, c.expected.x);
        EXPECT_EQ(pt.y, c.expected.y);
    }
}

// Through the effect: a pull toward the target point puts the creature on
// it; a push from an object that is gone goes from the stored point.
TEST_F(PeriodicPushPull, ApplyMovesTheCreature)
{
    CGameSprite* p = Enter(100, 0x6000, CPoint(200, 300));
    CGameEffect* pPull = MakeEffect(235, 2, 500, 3);
    pPull->SetTargetPoint(260, 300);
    Apply(p, pPull);
    auto* pEntry = dynamic_cast<CPeriodicEffect235*>(p->GetDerivedStats().m_periodicEffects.GetAt(0));
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->GetType(), CPeriodicEffect235::kTypePull);
    EXPECT_EQ(pEntry->GetStrength(), 500);
    CPeriodicEffectList pull;
    pull.Add(pEntry->Copy());
    pull.ProcessPaced(*p, 1);
    EXPECT_EQ(p->GetPosition().x, 260);
    EXPECT_EQ(p->GetPosition().y, 300);

    CGameSprite* q = Enter(100, 0x6000, CPoint(200, 390));
    CGameEffect* pPush = MakeEffect(235, 2, 20, 2);
    pPush->SetSourceId(0x7FFF1234, -1);
    pPush->SetSourcePoint(CPoint(150, 390));
    Apply(q, pPush);
    auto* pFrom = dynamic_cast<CPeriodicEffect235*>(q->GetDerivedStats().m_periodicEffects.GetAt(0));
    ASSERT_NE(pFrom, nullptr);
    EXPECT_EQ(pFrom->GetType(), CPeriodicEffect235::kTypePush);
    EXPECT_EQ(pFrom->GetCentreObject(), 0x7FFF1234);
    const CPoint before = q->GetPosition();
    CPeriodicEffectList push;
    push.Add(pFrom->Copy());
    push.ProcessPaced(*q, 1);
    EXPECT_EQ(q->GetPosition().x, before.x + 20);
    EXPECT_EQ(q->GetPosition().y, 390);
    // Odd passes of ordinary ticks leave it be.
    push.ProcessPaced(*q, 1);
    EXPECT_EQ(q->GetPosition().x, before.x + 20);
}

// Certain large animations outside the party never take hold; a spell's
// strength shrinks by magic resistance, and at nothing the apply answers 0,
// makes no entry and the effect stays.
TEST_F(PeriodicPushPull, RefusedAnimationsAndResistedSpells)
{
    CGameSprite* pLarge = Enter(100, 0x7F3C);
    std::unique_ptr<CGameEffect> pEffect(MakeEffect(235, 2, 20, 1));
    EXPECT_FALSE(pEffect->CheckSave(*pLarge, pLarge->GetRoundRollPtr0(), pLarge->GetRoundRollPtr1(),
                                    pLarge->GetRoundRollPtr2(), pLarge->GetRoundRollPtr3(),
                                    pLarge->GetRoundRollPtr4(), pLarge->GetRoundRollPtr5()));
    CGameSprite* pPlain = Enter(100);
    EXPECT_TRUE(pEffect->CheckSave(*pPlain, pPlain->GetRoundRollPtr0(), pPlain->GetRoundRollPtr1(),
                                   pPlain->GetRoundRollPtr2(), pPlain->GetRoundRollPtr3(),
                                   pPlain->GetRoundRollPtr4(), pPlain->GetRoundRollPtr5()));

    memcpy(pEffect->GetRecord().m_parentResRef, "SPOSTAR", 8);
    const size_t nBefore = pPlain->GetDerivedStats().m_periodicEffects.size();
    pPlain->GetDerivedStats().SetStat(18, 50);
    EXPECT_EQ(pEffect->ApplyEffect(*pPlain), 1);
    EXPECT_EQ(pEffect->GetParam1(), 10u);
    pPlain->GetDerivedStats().SetStat(18, 100);
    EXPECT_EQ(pEffect->ApplyEffect(*pPlain), 0);
    EXPECT_EQ(pEffect->GetParam1(), 0u);
    EXPECT_EQ(pPlain->GetDerivedStats().m_periodicEffects.size(), nBefore + 1);
    EXPECT_FALSE(pEffect->IsDone());
}

}  // namespace periodic_maker_test
