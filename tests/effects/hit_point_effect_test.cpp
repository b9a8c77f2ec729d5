// The effects that change hit points, on creatures built from records and
// standing in a code-built area of a running game, with seeded rolls and
// the game's own message handler: the heal in its modes with raising and
// curing, the maximum hit points made for good or for as long as the effect
// lasts (a reloaded one included), and resurrection with its counters and
// its placing of a party member whose body left the world.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "effects/effect_writer.h"
#include "foundation/Numeric.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "script/VariableTable.h"

namespace hit_point_test {

constexpr uint16_t kPermanent = 1;
constexpr uint16_t kWhileWorn = 2;  // no end of its own: applied on every build
constexpr uint32_t kStateDeadFlag = 0x800;
constexpr uint32_t kRaise = 0x10000;
constexpr uint32_t kCure = 0x20000;

using effect_fixture::MakeEffect;

CGameEffect* MakeEffect(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2, uint32_t nDiceCount,
                        uint32_t nDiceSize)
{
    CItemEffectRecord record = effect_fixture::EffectRecord(nOpcode, nTiming, nParam1, nParam2);
    record.m_nDiceCount = nDiceCount;
    record.m_nDiceSize = nDiceSize;
    return MakeEffect(record);
}

class HitPointFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        itm_writer::Item wand;
        itm_writer::Ability zap;
        zap.location = 3, zap.target = 1, zap.maxCharges = 5;
        wand.abilities = {zap};
        itm_writer::Bytes bytes = itm_writer::Write(wand);
        WriteOverride("OSWAND.itm", std::string(bytes.begin(), bytes.end()));
        spl_writer::Spell innate;
        innate.type = 4;
        spl_writer::Bytes spell = spl_writer::Write(innate);
        WriteOverride("SPIN822.spl", std::string(spell.begin(), spell.end()));
        StartInArea("OSHEAL", 17, 9000, true);
    }

    static cre_writer::Creature Body(int16_t nHitPoints, uint16_t nMax, const char* pszScriptName = "OSGHOUL")
    {
        cre_writer::Creature c;
        c.hitPoints = nHitPoints;
        c.maxHitPoints = nMax;
        c.state = nHitPoints <= 0 ? kStateDeadFlag : 0;
        c.scriptName = pszScriptName;
        return c;
    }

    CGameSprite* Enter(const cre_writer::Creature& c, CPoint pt = CPoint(200, 200))
    {
        return Enter(cre_writer::Write(c), pt);
    }
    CGameSprite* Enter(const std::vector<uint8_t>& bytes, CPoint pt = CPoint(200, 200))
    {
        return EnterRecord(bytes, "heal", pt);
    }

    CGameSprite* Member(const cre_writer::Creature& c, CPoint pt = CPoint(100, 100))
    {
        CGameSprite* p = Enter(c, pt);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        Handler().FlushQueue();
        return p;
    }

    void SetGlobal(const char* pszName, int32_t nValue)
    {
        CGameVariable variable;
        variable.SetName(pszName);
        variable.m_nValue = nValue;
        m_pGame->GetGlobalVariables().Add(variable);
    }
    int32_t Global(const char* pszName)
    {
        const CGameVariable* p = m_pGame->GetGlobalVariables().Find(pszName);
        return p != nullptr ? p->m_nValue : -999;
    }

    static int16_t Maximum(CGameSprite* p) { return p->GetDerivedStats().m_maxHitPoints; }
};

}  // namespace hit_point_test

using namespace hit_point_test;

// ---- The heal

class HealEffectTest : public HitPointFixture {};

// One heal through the list by each mode, with dice and luck; the effect
// always ends.
TEST_F(HealEffectTest, ModesDiceAndLimits)
{
    struct Case {
        const char* name;
        int16_t nHitPoints;
        uint16_t nMax;
        uint32_t nParam1, nParam2;
        uint32_t nDice, nSides;
        int8_t nLuck;
        int16_t nExpected;
    };
    // The build that runs the heal ends by holding the hit points to the
    // maximum: what a percentage gives past it is seen on the effect alone
    // (below).
    const Case cases[] = {
        {"add stops at the maximum", 28, 30, 10, 0, 0, 0, 0, 30},
        {"percent passes the maximum, the build holds it", 28, 30, 50, 2, 0, 0, 0, 30},
        {"set stops at the maximum", 28, 40, 100, 1, 0, 0, 0, 40},
        {"set lowers", 28, 40, 5, 1, 0, 0, 0, 5},
        {"an unknown mode changes nothing", 20, 30, 5, 3, 0, 0, 0, 20},
        {"dead without the raise bit", 0, 30, 5, 0, 0, 0, 0, 0},
        {"a large percentage, the build holds it", 100, 32000, 150, 2, 0, 0, 0, 32000},
        {"passing time's whole heal", 3, 30, 0x7FFFFFFF, 0, 0, 0, 0, 30},
        // Dice of one side always give 1; luck at the sides' count gives
        // every die its top.
        {"three dice of one side", 20, 30, 2, 0, 3, 1, 0, 25},
        {"two dice of six with luck 6", 5, 40, 0, 0, 2, 6, 6, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* p = Enter(Body(c.nHitPoints, c.nMax));
        p->GetBaseStats().m_luck = c.nLuck;
        Settle(p);
        Apply(p, MakeEffect(17, kPermanent, c.nParam1, c.nParam2, c.nDice, c.nSides));
        EXPECT_EQ(HitPoints(p), c.nExpected);
        EXPECT_EQ(p->GetTimedEffectList().size(), 0u);
    }
    // The percentage itself does not stop at the maximum, and keeps to 16
    // bits.
    const struct {
        int16_t nHitPoints;
        uint16_t nMax;
        uint32_t nPercent;
        int16_t nExpected;
    } percentages[] = {{28, 30, 50, 43}, {100, 32000, 150, 32767}};
    for (const auto& c : percentages) {
        CGameSprite* p = Enter(Body(c.nHitPoints, c.nMax));
        Settle(p);
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(17, kPermanent, c.nPercent, 2, 0, 0));
        pEffect->ApplyEffect(*p);
        EXPECT_EQ(HitPoints(p), c.nExpected) << c.nPercent;
    }
}

// The dice are rolled into the effect's own amount, so that a copy heals the
// same.
TEST_F(HealEffectTest, DiceStayInTheAmount)
{
    CGameSprite* p = Enter(Body(10, 30));
    std::unique_ptr<CGameEffect> pHeal(MakeEffect(17, kPermanent, 4, 0, 2, 1));
    EXPECT_EQ(pHeal->ApplyEffect(*p), 1);
    EXPECT_TRUE(pHeal->IsDone());
    EXPECT_EQ(pHeal->GetParam1(), 6u);
    EXPECT_EQ(HitPoints(p), 16);
}

// The raise bit brings a dead creature back to 1 before the amount is added.
TEST_F(HealEffectTest, RaiseFlagOnADeadCreature)
{
    SetGlobal("SPRITE_IS_DEADOSGHOUL", 1);
    CGameSprite* p = Enter(Body(-3, 30));
    Apply(p, MakeEffect(17, kPermanent, 5, kRaise));
    EXPECT_EQ(HitPoints(p), 6);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kStateDeadFlag, 0u);
    Handler().Update();
    EXPECT_EQ(Global("SPRITE_IS_DEADOSGHOUL"), 0);
}

// A cure takes the effects that can go (not those of timing 9) and the
// poison; the first portrait's character in the expansion campaign learns
// its cure ability anew.
TEST_F(HealEffectTest, CureTakesWhatCanGo)
{
    cre_writer::Creature c = Body(10, 30);
    c.state = 0x4000;
    CGameSprite* p = Member(c);
    m_pGame->SetExpansionCampaign(1);
    CResRef ability;
    ability = "SPIN822";
    p->GetTimedEffectList().AddEffect(MakeEffect(22, kWhileWorn, 2, 0));
    p->GetTimedEffectList().AddEffect(MakeEffect(101, 9, 0, 5));
    Apply(p, MakeEffect(17, kPermanent, 5, kCure));
    EXPECT_EQ(HitPoints(p), 15);
    EXPECT_EQ(p->GetBaseStats().m_generalState & 0x4000, 0u);
    ASSERT_EQ(p->GetTimedEffectList().size(), 1u);
    EXPECT_NE(p->GetTimedEffectList().GetEffect(101, CGameEffectList::kAnyParam2), nullptr);
    EXPECT_GE(p->FindKnownSpellInnate(ability, 0), 0);
}

// What the rest code counts on from one heal.
TEST_F(HealEffectTest, EstimateForRest)
{
    struct Case {
        uint32_t nParam1, nParam2, nDice, nSides;
        int32_t nMax, nExpected;
    };
    const Case cases[] = {
        {3, 0, 2, 8, 50, 13},          // (8 / 2 + 1) x 2 + 3
        {3, 1, 2, 8, 50, 13},
        {10, 2, 0, 0, 50, 5},          // 10 % of 50
        {10, 3, 0, 0, 50, 0},          // no such mode
        {10, kRaise, 0, 0, 50, 0},     // the raise bit alone gives nothing
        {10, kRaise | kCure, 0, 0, 50, 10},
        {uint32_t(-5), 0, 0, 0, 50, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nParam2);
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(17, kPermanent, c.nParam1, c.nParam2, c.nDice, c.nSides));
        EXPECT_EQ(static_cast<CGameEffectHeal&>(*pEffect).EstimateHealing(c.nMax), c.nExpected);
    }
}

// ---- The maximum hit points

class HitPointEffectTest : public HitPointFixture {};

// Permanent modes write the record once, end and ask for another build.
TEST_F(HitPointEffectTest, PermanentModesWriteTheRecord)
{
    struct Case {
        uint32_t nMode, nParam1;
        uint16_t nBase;
        int16_t nHitPoints;
    };
    // From 20 of 30.
    const Case cases[] = {
        {0, 10, 40, 30},
        {1, 50, 50, 40},    // the 10 points of damage stay
        {2, 200, 60, 50},   // the gain over the finished maximum heals
        {2, 0, 1, 20},      // at least 1
        {3, 10, 40, 20},
        {4, 300, 44, 20},   // the low 8 bits
        {5, 50, 15, 20},
        {6, 50, 30, 20},    // no such mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMode);
        CGameSprite* p = Enter(Body(20, 30));
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(18, kPermanent, c.nParam1, c.nMode));
        EXPECT_EQ(pEffect->ApplyEffect(*p), 1);
        EXPECT_EQ(p->GetBaseStats().m_maxHitPointsBase, c.nBase);
        EXPECT_EQ(HitPoints(p), c.nHitPoints);
        EXPECT_EQ(pEffect->IsDone(), c.nMode <= 5);
        EXPECT_EQ(pEffect->GetRebuildRequest(), c.nMode <= 5);
    }
}

// Lasting modes change the maximum being built on every build and stay; the
// current hit points follow once.
TEST_F(HitPointEffectTest, LastingModesFollowEveryBuild)
{
    struct Case {
        uint32_t nMode, nParam1;
        int16_t nMax, nHitPoints;
    };
    // From 20 of 30, after three builds. Each build ends by holding the
    // hit points to the maximum it built.
    const Case cases[] = {
        {0, 5, 35, 25},     // the hit points rise by 5 once
        {1, 50, 50, 40},    // the damage taken stays
        {1, 15, 15, 5},
        {2, 200, 60, 50},
        {3, 10, 40, 20},
        {4, 300, 44, 20},
        {5, 50, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMode);
        CGameSprite* p = Enter(Body(20, 30));
        Apply(p, MakeEffect(18, kWhileWorn, c.nParam1, c.nMode));
        Settle(p);
        EXPECT_EQ(Maximum(p), c.nMax);
        EXPECT_EQ(HitPoints(p), c.nHitPoints);
        EXPECT_EQ(p->GetBaseStats().m_maxHitPointsBase, 30);
        EXPECT_EQ(p->GetTimedEffectList().size(), 1u);
    }
}

// Leaving, a lasting effect cuts the hit points to the maximum then built.
TEST_F(HitPointEffectTest, RemovalCutsToTheMaximum)
{
    CGameSprite* p = Enter(Body(30, 30));
    CGameEffect* pEffect = MakeEffect(18, 0, 20, 0);
    pEffect->SetDuration(2);  // seconds
    Apply(p, pEffect);
    EXPECT_EQ(Maximum(p), 50);
    EXPECT_EQ(HitPoints(p), 50);
    m_pGame->GetWorldTimer().SetGameTime(9000 + 3 * 15);
    Rebuild(p);
    EXPECT_EQ(p->GetTimedEffectList().size(), 0u);
    EXPECT_EQ(Maximum(p), 30);
    EXPECT_EQ(HitPoints(p), 30);
}

// A dead, stone or frozen creature gets no maximum; the effect ends.
TEST_F(HitPointEffectTest, NothingForTheDeadOrStone)
{
    for (uint32_t dwState : {0x0u, 0x80u, 0x40u}) {
        SCOPED_TRACE(dwState);
        cre_writer::Creature c = Body(dwState == 0 ? 0 : 10, 30);
        c.state |= dwState;
        CGameSprite* p = Enter(c);
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(18, kWhileWorn, 10, 0));
        EXPECT_EQ(pEffect->ApplyEffect(*p), 1);
        EXPECT_TRUE(pEffect->IsDone());
        EXPECT_EQ(Maximum(p), 30);
    }
}

// A lasting effect written with the creature and read back has its first
// application pending again: its one-time change comes once more.
TEST_F(HitPointEffectTest, ReloadedLastingEffectChangesAgainOnce)
{
    cre_writer::Creature c = Body(20, 30);
    c.effectVersion = 1;
    effect_writer::Record r;
    r.opcode = 18, r.param1 = 5, r.param2 = 0;
    r.timing = CGameEffect::kTimingEndTime, r.duration = 90000;
    c.effects = {effect_writer::Write(r)};
    CGameSprite* p = Enter(c);
    Settle(p);
    EXPECT_EQ(Maximum(p), 35);
    EXPECT_EQ(HitPoints(p), 25);

    uint8_t* pRecord = nullptr;
    uint32_t nSize = 0;
    uint16_t nFacing = 0;
    p->Marshal(pRecord, nSize, nFacing, true);
    std::unique_ptr<uint8_t[]> owned(pRecord);
    CGameSprite* pLoaded = Enter(std::vector<uint8_t>(pRecord, pRecord + nSize));
    Settle(pLoaded);
    EXPECT_EQ(Maximum(pLoaded), 35);
    EXPECT_EQ(HitPoints(pLoaded), 30);
}

// ---- Resurrection

class ResurrectEffectTest : public HitPointFixture {
protected:
    // A death as the death effect leaves it: the live and original general
    // byte turned to 3, the counters raised.
    static void MarkDeadGeneral(CGameSprite* p)
    {
        CObjectSpecifier dead = p->GetAIType();
        dead.SetGeneral(3);
        p->SetAITypeEx(dead, false, true);
    }
};

// From -3 with only the dead state: 1 hit point, the state and the general
// back, the counter lowered by one through the game's message.
TEST_F(ResurrectEffectTest, ResurrectionFromMinusThree)
{
    SetGlobal("SPRITE_IS_DEADOSGHOUL", 2);
    CGameSprite* p = Enter(Body(-3, 30));
    MarkDeadGeneral(p);
    std::unique_ptr<CGameEffect> pRaise(MakeEffect(32, kPermanent, 0, 0));
    EXPECT_EQ(pRaise->ApplyEffect(*p), 1);
    EXPECT_TRUE(pRaise->IsDone());
    EXPECT_EQ(HitPoints(p), 1);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kStateDeadFlag, 0u);
    EXPECT_EQ(p->GetDerivedStats().m_generalState & kStateDeadFlag, 0u);
    EXPECT_EQ(p->GetAIType().GetGeneral(), 1);
    EXPECT_EQ(p->GetStoredAIType2().GetGeneral(), 1);
    EXPECT_EQ(p->GetCurrentSequence(), CGameSprite::kSeqReady);
    ASSERT_EQ(Queued<CMessageSetVariable>().size(), 1u);
    // Not a viewer of the area's map, so it asks to become one again.
    ASSERT_EQ(Queued<CMessageSetMapViewer>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetMapViewer>()[0]->GetValue(), 1);
    Handler().Update();
    EXPECT_EQ(Global("SPRITE_IS_DEADOSGHOUL"), 1);
    Rebuild(p);
    EXPECT_TRUE(p->IsAlive());
}

// A destroyed body outside the party stays dead, a party member's comes
// back (its position's counter lowered too), and a counter at 0 stays 0.
TEST_F(ResurrectEffectTest, DestroyedBodiesAndCounters)
{
    SetGlobal("SPRITE_IS_DEADOSGHOUL", 0);
    SetGlobal("SPRITE_IS_DEADOSHERO", 1);
    SetGlobal("SPRITE_IS_DEADPLAYER1", 3);
    Member(Body(30, 30, "OSLEAD"));
    struct Case {
        const char* name;
        int16_t nHitPoints;
        uint32_t dwState;
        bool bMember;
        int16_t nExpected;
    };
    const Case cases[] = {
        {"a gory death outside the party", -10, kStateDeadFlag, false, -10},
        {"a frozen body outside the party", -2, kStateDeadFlag | 0x40, false, -2},
        {"a party member at -10", -10, kStateDeadFlag, true, 1},
        {"a counter at 0", -4, kStateDeadFlag, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cre_writer::Creature body = Body(c.nHitPoints, 30, c.bMember ? "OSHERO" : "OSGHOUL");
        body.state = c.dwState;
        CGameSprite* p = c.bMember ? Member(body, CPoint(300, 300)) : Enter(body);
        Apply(p, MakeEffect(32, kPermanent, 0, 0));
        EXPECT_EQ(HitPoints(p), c.nExpected);
        EXPECT_EQ(p->GetTimedEffectList().size(), 0u);
        Handler().Update();
    }
    EXPECT_EQ(Global("SPRITE_IS_DEADOSGHOUL"), 0);
    EXPECT_EQ(Global("SPRITE_IS_DEADOSHERO"), 0);
    EXPECT_EQ(Global("SPRITE_IS_DEADPLAYER1"), 2);
}

// A party member whose body left the world is put beside the first
// portrait's character, at the centre of an open cell, facing it; while
// that character stands in no area the effect waits.
TEST_F(ResurrectEffectTest, PartyMemberOutsideAnyAreaComesBesideTheLeader)
{
    CGameSprite* pLead = Member(Body(30, 30, "OSLEAD"), CPoint(100, 100));
    CGameSprite* p = Member(Body(-10, 30, "OSHERO"), CPoint(400, 300));
    p->RemoveFromArea();
    m_pArea->UpdateObjectLists();
    ASSERT_EQ(p->GetArea(), nullptr);

    pLead->RemoveFromArea();
    std::unique_ptr<CGameEffect> pRaise(MakeEffect(32, kPermanent, 0, 0));
    EXPECT_EQ(pRaise->ApplyEffect(*p), 0);
    EXPECT_FALSE(pRaise->IsDone());
    EXPECT_EQ(HitPoints(p), -10);

    pLead->AddToArea(m_pArea, CPoint(100, 100), 0, 0);
    EXPECT_EQ(pRaise->ApplyEffect(*p), 1);
    EXPECT_TRUE(pRaise->IsDone());
    EXPECT_EQ(p->GetArea(), m_pArea);
    EXPECT_EQ(HitPoints(p), 1);
    const CPoint pt = p->GetPosition();
    EXPECT_EQ(pt.x % 16, 8);
    EXPECT_EQ(pt.y % 12, 6);
    EXPECT_LE(std::abs(pt.x - 100) + std::abs(pt.y - 100), 64);
    EXPECT_EQ(p->GetDesiredDirection(), p->GetDirectionTo(pLead->GetPosition()));
    EXPECT_EQ(p->GetCurrentSequence(), CGameSprite::kSeqReady);
}

// A living creature keeps its hit points; its quick-item buttons are built
// again from its items.
TEST_F(ResurrectEffectTest, LivingCreatureGetsItsQuickItemsBack)
{
    cre_writer::Creature c = Body(12, 30);
    c.Hold(15, "OSWAND", 3);
    CGameSprite* p = Enter(c);
    ASSERT_NE(p->GetEquipment().m_items[15], nullptr);
    p->SetQuickItemButton(0, CButtonData());
    std::unique_ptr<CGameEffect> pRaise(MakeEffect(32, kPermanent, 0, 0));
    EXPECT_EQ(pRaise->ApplyEffect(*p), 1);
    EXPECT_EQ(HitPoints(p), 12);
    EXPECT_EQ(p->GetQuickItemButton(0).m_abilityId.m_nSlot, 15);
    EXPECT_EQ(p->GetQuickItemButton(0).m_nCount, 3);
    EXPECT_EQ(p->GetQuickItemButton(1).m_abilityId.m_nSlot, CAbilityId::kNone);
    EXPECT_TRUE(Queued<CMessageSetVariable>().empty());
}
