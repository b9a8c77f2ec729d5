// The effects that take conditions away, on creatures built from records
// and standing in a code-built area of a running game, with seeded rolls:
// the ten cures (their causes gone from both lists, their bits from both
// state words, their periodic work finished, a cure running in the list it
// cleans), awaken, berserk, calm and blur, the dispel by mode, level, roll
// and weapon rule, and the slay by specifier field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEquipment.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "effects/creature_area_fixture.h"
#include "foundation/Numeric.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"

namespace condition_end_test {

constexpr uint16_t kPermanent = 1;
constexpr uint16_t kWhileWorn = 2;
constexpr uint16_t kKeptInSaves = 9;
constexpr uint32_t kDead = 0x800;
constexpr uint32_t kAsleep = 0x1;
constexpr uint32_t kBerserk = 0x2;
constexpr uint32_t kBlurred = 0x20000000;
constexpr int kWeaponSlot = CGameSpriteEquipment::kCreatedWeaponSlot;

using effect_fixture::MakeEffect;

// Stands for the periodic work of a condition: runs without end.
class CStandInPeriodic : public CPeriodicEffect {
public:
    explicit CStandInPeriodic(uint16_t nKind) : CPeriodicEffect(nKind) {}
    CPeriodicEffect* Copy() const override { return new CStandInPeriodic(GetKind()); }
    bool Process(CGameSprite&, uint32_t) override { return false; }
};

// A seed whose first draw over 100 gives the roll.
uint32_t SeedForRoll(int32_t nRoll)
{
    for (uint32_t nSeed = 1; nSeed < 1000000; nSeed++) {
        SeedRandom(nSeed);
        if (RandomRange(100) == nRoll)
            return nSeed;
    }
    ADD_FAILURE() << "no seed draws " << nRoll;
    return 1;
}

class ConditionEndFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        itm_writer::Item blade;
        itm_writer::Bytes bytes = itm_writer::Write(blade);
        WriteOverride("OSBLADE.itm", std::string(bytes.begin(), bytes.end()));
        StartInArea("OSCURE", 23, 3000, false);
    }

    CGameSprite* Enter(const cre_writer::Creature& c) { return EnterRecord(cre_writer::Write(c), "cure"); }
    CGameSprite* Enter(uint32_t dwState = 0)
    {
        cre_writer::Creature c;
        c.state = dwState;
        return Enter(c);
    }
    // A mage of that level holding an effect-made weapon.
    CGameSprite* EnterArmedMage(uint8_t nLevel)
    {
        cre_writer::Creature c;
        c.klass = 1;
        c.levels[0] = nLevel;
        CGameSprite* p = Enter(c);
        CResRef blade;
        blade = "OSBLADE";
        p->GetEquipment().m_items[kWeaponSlot] = new CItem(blade, 0, 0, 0, 0, 0);
        return p;
    }

    // Runs the effect on the creature outside any pass; answers whether it
    // finished.
    static bool ApplyOnce(CGameSprite* p, CGameEffect* pEffect)
    {
        std::unique_ptr<CGameEffect> pOwned(pEffect);
        EXPECT_EQ(pOwned->ApplyEffect(*p), 1);
        return pOwned->IsDone();
    }
    static void SetState(CGameSprite* p, uint32_t dwState)
    {
        p->GetBaseStats().m_generalState = dwState;
        p->GetDerivedStats().m_generalState = dwState;
    }
    static size_t Count(const CGameEffectList& list, uint16_t nOpcode, uint32_t nParam2 = CGameEffectList::kAnyParam2)
    {
        size_t n = 0;
        for (const auto& pEffect : list)
            n += pEffect->GetOpcode() == nOpcode &&
                 (nParam2 == CGameEffectList::kAnyParam2 || pEffect->GetParam2() == nParam2);
        return n;
    }
    static size_t CountBoth(CGameSprite* p, uint16_t nOpcode, uint32_t nParam2 = CGameEffectList::kAnyParam2)
    {
        return Count(p->GetEquippedEffectList(), nOpcode, nParam2) + Count(p->GetTimedEffectList(), nOpcode, nParam2);
    }
    size_t BlurMessages()
    {
        size_t n = 0;
        for (const CMessageSetEffectVisual* pMessage : Queued<CMessageSetEffectVisual>())
            n += pMessage->GetKind() == 0 && pMessage->GetFlag() == 1;
        return n;
    }
};

// ---- The cures

using CureEffectTest = ConditionEndFixture;

// Each cure takes its causes out of both lists, whatever their timing, and
// its bits out of both state words; what it does not name stays.
TEST_F(CureEffectTest, CausesAndBitsByCure)
{
    using Effects = std::vector<std::pair<uint16_t, uint32_t>>;  // opcode, second parameter
    struct Case {
        uint16_t nCure;
        uint32_t dwState;            // held before
        Effects causes;              // each in both lists, the timed one twice (timing 0 and 9)
        Effects kept;                // each in the timed list
        uint32_t dwStateAfter;
    };
    const Case cases[] = {
        // The poison icon goes with the poison; other icons and the
        // invisible bit stay.
        {11, 0x4000 | 0x10, {{25, 0}, {142, 6}}, {{142, 13}, {78, 0}}, 0x10},
        {46, 0x8 | 0x1000, {{45, 0}, {109, 0}}, {{38, 0}}, 0x1000},
        {48, 0x1000, {{38, 0}}, {{45, 0}}, 0},
        {64, 0x20000, {{63, 0}}, {{69, 0}}, 0},
        {70, 0x200000, {{69, 0}}, {{63, 0}}, 0},
        {75, 0x40000, {{74, 0}}, {{80, 0}}, 0},
        {77, 0x100000, {{76, 0}}, {{78, 0}}, 0},
        // Curing disease ends feeblemindedness too.
        {79, 0x100000, {{78, 0}, {76, 0}}, {{25, 0}}, 0},
        // Deafness has no bit: the state words are left alone.
        {81, 0x4000, {{80, 0}}, {{74, 0}}, 0x4000},
        // Only plain invisibility goes; the bit goes regardless.
        {136, 0x10, {{20, 0}}, {{20, 1}, {20, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCure);
        CGameSprite* p = Enter();
        SetState(p, c.dwState);
        for (const auto& [nOpcode, nParam2] : c.causes) {
            p->GetEquippedEffectList().AddEffect(MakeEffect(nOpcode, kWhileWorn, 1, nParam2));
            p->GetTimedEffectList().AddEffect(MakeEffect(nOpcode, 0, 1, nParam2));
            p->GetTimedEffectList().AddEffect(MakeEffect(nOpcode, kKeptInSaves, 1, nParam2));
        }
        for (const auto& [nOpcode, nParam2] : c.kept)
            p->GetTimedEffectList().AddEffect(MakeEffect(nOpcode, 0, 1, nParam2));
        p->GetDerivedStats().SetStat(CGameSprite::kStatHeld, 1);

        EXPECT_TRUE(ApplyOnce(p, MakeEffect(c.nCure, 0, 0, 0)));
        for (const auto& [nOpcode, nParam2] : c.causes)
            EXPECT_EQ(CountBoth(p, nOpcode, nParam2), 0u) << nOpcode;
        EXPECT_EQ(p->GetEquippedEffectList().size(), 0u);
        EXPECT_EQ(p->GetTimedEffectList().size(), c.kept.size());
        for (const auto& [nOpcode, nParam2] : c.kept)
            EXPECT_EQ(Count(p->GetTimedEffectList(), nOpcode, nParam2), 1u) << nOpcode;
        EXPECT_EQ(p->GetBaseStats().m_generalState, c.dwStateAfter);
        EXPECT_EQ(p->GetDerivedStats().m_generalState, c.dwStateAfter);
        // Only the cure of stuns lets go of a hold.
        EXPECT_EQ(p->GetDerivedStats().GetStat(CGameSprite::kStatHeld), c.nCure == 46 ? 0 : 1);
    }
}

// Poison and disease cures end their periodic work in the creature's own
// periodic list and in the derived block's; other kinds go on.
TEST_F(CureEffectTest, PeriodicWorkOfTheirKindEnds)
{
    for (const auto& [nCure, nKind] : {std::pair<uint16_t, uint16_t>{11, 3}, {79, 4}}) {
        SCOPED_TRACE(nCure);
        CGameSprite* p = Enter();
        std::vector<CPeriodicEffect*> mine, others;
        for (CPeriodicEffectList* pList : {&p->GetPeriodicEffects(), &p->GetDerivedStats().m_periodicEffects}) {
            for (uint16_t nEach : {uint16_t(3), uint16_t(4), uint16_t(5)}) {
                auto* pEntry = new CStandInPeriodic(nEach);
                pList->Add(pEntry);
                (nEach == nKind ? mine : others).push_back(pEntry);
            }
        }
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(nCure, 0, 0, 0)));
        for (CPeriodicEffect* pEntry : mine)
            EXPECT_TRUE(pEntry->IsFinished());
        for (CPeriodicEffect* pEntry : others)
            EXPECT_FALSE(pEntry->IsFinished()) << pEntry->GetKind();
    }
}

// A cure running in the list it cleans: the poisons before and right after
// it go, the pass goes on to the effects behind them, and the cure itself
// leaves once done.
TEST_F(CureEffectTest, CureInTheListItCleans)
{
    CGameSprite* p = Enter(0x4000);
    CGameEffectList& timed = p->GetTimedEffectList();
    timed.AddEffect(MakeEffect(25, kKeptInSaves, 1, 0));
    timed.AddEffect(MakeEffect(11, kPermanent, 0, 0));
    timed.AddEffect(MakeEffect(25, 0, 1, 0));
    timed.AddEffect(MakeEffect(142, 0, 0, 6));
    timed.AddEffect(MakeEffect(22, kWhileWorn, 3, 0));  // luck +3, applied on every build
    Rebuild(p);
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed.front()->GetOpcode(), 22);
    EXPECT_EQ(p->GetDerivedStats().m_luck, 3);
    EXPECT_EQ(p->GetBaseStats().m_generalState & 0x4000, 0u);
    EXPECT_EQ(p->GetDerivedStats().m_generalState & 0x4000, 0u);
}

// ---- Awaken, berserk, calm and blur

using AwakenCalmBlurTest = ConditionEndFixture;

// Awaken and calm end their state in both words and take every effect that
// causes it from both lists, of every timing; other effects stay.
TEST_F(AwakenCalmBlurTest, AwakenAndCalmTakeEveryCause)
{
    struct Case {
        uint16_t nOpcode, nCause;
        uint32_t dwState;
    };
    for (const Case& c : {Case{2, 39, kAsleep}, Case{4, 3, kBerserk}}) {
        SCOPED_TRACE(c.nOpcode);
        CGameSprite* p = Enter();
        SetState(p, c.dwState | 0x1000);
        for (uint16_t nTiming : {uint16_t(0), kPermanent, uint16_t(4), kKeptInSaves})
            p->GetTimedEffectList().AddEffect(MakeEffect(c.nCause, nTiming, 0, nTiming));
        p->GetEquippedEffectList().AddEffect(MakeEffect(c.nCause, kWhileWorn, 0, 0));
        p->GetTimedEffectList().AddEffect(MakeEffect(38, 0, 0, 0));
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(c.nOpcode, 0, 0, 0)));
        EXPECT_EQ(CountBoth(p, c.nCause), 0u);
        EXPECT_EQ(p->GetTimedEffectList().size(), 1u);
        EXPECT_EQ(p->GetBaseStats().m_generalState, 0x1000u);
        EXPECT_EQ(p->GetDerivedStats().m_generalState, 0x1000u);
    }
}

// A lasting rage sets the derived state on every build and stays; a
// permanent one is written into the record and ends; calm ends it for good.
TEST_F(AwakenCalmBlurTest, BerserkTemporaryPermanentAndCalmed)
{
    CGameSprite* p = Enter();
    p->GetTimedEffectList().AddEffect(MakeEffect(3, kWhileWorn, 0, 0));
    Rebuild(p);
    EXPECT_EQ(p->GetTimedEffectList().size(), 1u);
    EXPECT_EQ(p->GetDerivedStats().m_generalState & kBerserk, kBerserk);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kBerserk, 0u);

    p->GetTimedEffectList().AddEffect(MakeEffect(3, kPermanent, 0, 0));
    Rebuild(p);
    EXPECT_EQ(p->GetTimedEffectList().size(), 1u);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kBerserk, kBerserk);

    p->GetTimedEffectList().AddEffect(MakeEffect(4, kPermanent, 0, 0));
    Rebuild(p);
    EXPECT_EQ(p->GetTimedEffectList().size(), 0u);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kBerserk, 0u);
    Rebuild(p);
    EXPECT_EQ(p->GetDerivedStats().m_generalState & kBerserk, 0u);
}

// Blur asks for its visual once, and again only when the creature asks for
// its visuals anew; it stays until its time ends. The dead get nothing.
TEST_F(AwakenCalmBlurTest, BlurOnceUnlessResentAndNotOnTheDead)
{
    cre_writer::Creature corpse;
    corpse.hitPoints = 0;
    corpse.state = kDead;
    CGameSprite* pDead = Enter(corpse);
    const uint32_t dwBefore = pDead->GetDerivedStats().m_generalState;
    EXPECT_FALSE(ApplyOnce(pDead, MakeEffect(65, 0, 0, 0)));
    EXPECT_EQ(pDead->GetDerivedStats().m_generalState, dwBefore);
    EXPECT_EQ(BlurMessages(), 0u);

    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pBlur(MakeEffect(65, 0, 0, 0));
    EXPECT_EQ(pBlur->ApplyEffect(*p), 1);
    EXPECT_FALSE(pBlur->IsDone());
    EXPECT_EQ(p->GetDerivedStats().m_generalState & kBlurred, kBlurred);
    EXPECT_EQ(BlurMessages(), 1u);
    Handler().Update();
    EXPECT_NE(p->GetVisualFlag(0), 0);
    EXPECT_TRUE(p->IsBlurShown());  // what the drawing reads

    pBlur->ApplyEffect(*p);
    EXPECT_EQ(BlurMessages(), 0u);
    p->SetResendVisuals(1);
    pBlur->ApplyEffect(*p);
    EXPECT_EQ(BlurMessages(), 1u);
}

// ---- Dispel and slay

using DispelAndSlayTest = ConditionEndFixture;

// Mode 0 takes every dispellable effect from both lists without a roll and
// keeps the others; weapon rule 0 destroys the effect-made weapon, rule 1
// never does.
TEST_F(DispelAndSlayTest, ModeZeroTakesEveryDispellable)
{
    for (uint32_t nRule : {0u, 1u}) {
        SCOPED_TRACE(nRule);
        CGameSprite* p = EnterArmedMage(5);
        for (CGameEffectList* pList : {&p->GetTimedEffectList(), &p->GetEquippedEffectList()}) {
            for (uint32_t nLevel : {1u, 30u}) {
                CGameEffect* pMagic = MakeEffect(22, kWhileWorn, 1, 0);
                pMagic->SetResistanceFlags(CGameEffect::kDispellable);
                pMagic->GetRecord().m_nCastingLevel = nLevel;
                pList->AddEffect(pMagic);
            }
            pList->AddEffect(MakeEffect(22, kWhileWorn, 2, 0));
        }
        SeedRandom(SeedForRoll(0));  // a roll of 0 does not matter here
        std::unique_ptr<CGameEffect> pDispel(MakeEffect(58, 0, 0, nRule << 16));
        EXPECT_EQ(pDispel->ApplyEffect(*p), 1);
        EXPECT_TRUE(pDispel->IsDone());
        EXPECT_TRUE(pDispel->GetRebuildRequest());
        for (CGameEffectList* pList : {&p->GetTimedEffectList(), &p->GetEquippedEffectList()}) {
            ASSERT_EQ(pList->size(), 1u);
            EXPECT_EQ(pList->front()->GetParam1(), 2u);
        }
        EXPECT_EQ(p->GetEquipment().m_items[kWeaponSlot] == nullptr, nRule == 0);
        EXPECT_EQ(p->GetColorRefreshRequest(), 1u);
    }
}

// A dispel of level 10 against effects of levels 8, 10 and 12: each falls
// when the roll exceeds 40, 50 and 70; a roll of 0 takes nothing. Mode 1
// dispels at the effect's own casting level, mode 2 at the first parameter.
TEST_F(DispelAndSlayTest, LevelAgainstLevelByRoll)
{
    struct Case {
        uint16_t nMode;
        int32_t nRoll;
        std::vector<uint32_t> remaining;  // casting levels left, in order
    };
    const Case cases[] = {
        {2, 40, {8, 10, 12}}, {2, 41, {10, 12}}, {2, 50, {10, 12}}, {2, 51, {12}},
        {2, 70, {12}},        {2, 71, {}},       {2, 0, {8, 10, 12}}, {1, 51, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " roll " << c.nRoll);
        CGameSprite* p = Enter();
        for (uint32_t nLevel : {8u, 10u, 12u}) {
            CGameEffect* pMagic = MakeEffect(22, kWhileWorn, nLevel, 0);
            pMagic->SetResistanceFlags(CGameEffect::kDispellable);
            pMagic->GetRecord().m_nCastingLevel = nLevel;
            p->GetTimedEffectList().AddEffect(pMagic);
        }
        // Not dispellable: no roll takes it.
        p->GetTimedEffectList().AddEffect(MakeEffect(22, kWhileWorn, 1, 0));
        CGameEffect* pDispel = MakeEffect(58, 0, c.nMode == 2 ? 10 : 99, c.nMode | (1u << 16));
        pDispel->GetRecord().m_nCastingLevel = 10;
        SeedRandom(SeedForRoll(c.nRoll));
        EXPECT_TRUE(ApplyOnce(p, pDispel));
        std::vector<uint32_t> remaining;
        for (const auto& pEffect : p->GetTimedEffectList())
            if (pEffect->IsDispellable())
                remaining.push_back(pEffect->GetParam1());
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_EQ(p->GetTimedEffectList().size(), c.remaining.size() + 1);
    }
}

// Weapon rule 2 destroys the weapon when the roll reaches the threshold of
// the creature's own caster level against the dispel's: 50 at level 10, 70
// at level 12, 40 at level 8.
TEST_F(DispelAndSlayTest, WeaponRuleTwoByTheCreaturesLevel)
{
    struct Case {
        uint8_t nCasterLevel;
        int32_t nRoll;
        bool bDestroyed;
    };
    const Case cases[] = {{10, 49, false}, {10, 50, true}, {12, 69, false},
                          {12, 70, true},  {8, 40, true},  {8, 39, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << int(c.nCasterLevel) << " roll " << c.nRoll);
        CGameSprite* p = EnterArmedMage(c.nCasterLevel);
        SeedRandom(SeedForRoll(c.nRoll));
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(58, 0, 10, 2 | (2u << 16))));
        EXPECT_EQ(p->GetEquipment().m_items[kWeaponSlot] == nullptr, c.bDestroyed);
    }
}

// A dispel running in the list it cleans leaves itself alone, ends the pass
// there, and leaves once done.
TEST_F(DispelAndSlayTest, DispelInTheListItCleans)
{
    CGameSprite* p = Enter();
    CGameEffectList& timed = p->GetTimedEffectList();
    CGameEffect* pDispel = MakeEffect(58, kPermanent, 0, 1u << 16);
    pDispel->SetResistanceFlags(CGameEffect::kDispellable);
    timed.AddEffect(pDispel);
    CGameEffect* pMagic = MakeEffect(22, kWhileWorn, 4, 0);
    pMagic->SetResistanceFlags(CGameEffect::kDispellable);
    timed.AddEffect(pMagic);
    timed.AddEffect(MakeEffect(22, kWhileWorn, 2, 0));
    Rebuild(p);
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed.front()->GetParam1(), 2u);
    Rebuild(p);
    EXPECT_EQ(p->GetDerivedStats().m_luck, 2);
}

// The slay by the field its second parameter names: alignment by value or
// by one axis, race, class and kit; 0 as the value matches anyone, and a
// mode naming no field slays nobody.
TEST_F(DispelAndSlayTest, SlayBySpecifierField)
{
    struct Case {
        const char* name;
        uint32_t m, v;
        uint8_t nAlignment;
        bool bSlain;
    };
    const Case cases[] = {
        {"chaotic good by the law-chaos axis", 8, 0x30, 0x31, true},
        {"chaotic evil by the law-chaos axis", 8, 0x30, 0x33, true},
        {"lawful good is not chaotic", 8, 0x30, 0x11, false},
        {"evil by the good-evil axis", 8, 3, 0x13, true},
        {"neutral good is not evil", 8, 3, 0x21, false},
        {"one alignment exactly", 8, 0x22, 0x22, true},
        {"alignment 0 matches anyone", 8, 0, 0x11, true},
        {"race", 4, 1, 0x11, true},
        {"another race", 4, 2, 0x11, false},
        {"class", 5, 1, 0x11, true},
        {"kit", 9, 0x4001, 0x11, true},
        {"another kit", 9, 0x4002, 0x11, false},
        {"m = 0 slays nobody", 0, 0, 0x11, false},
        {"m = 10 slays nobody", 10, 0, 0x11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cre_writer::Creature record;
        record.alignment = c.nAlignment;
        record.race = 1;
        record.klass = 1;
        record.kit = 0x4001;
        CGameSprite* p = Enter(record);
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(55, 0, c.v, c.m)));
        EXPECT_EQ((p->GetBaseStats().m_generalState & kDead) != 0, c.bSlain);
    }
}

// A fighter turned mage (class 7 with the first dual flag) is known by its
// current class while its former one does not count, and by its whole class
// once the mage's level passes the fighter's.
TEST_F(DispelAndSlayTest, SlayByTheClassOfADualClass)
{
    struct Case {
        uint8_t nMageLevel, nFighterLevel;
        uint32_t v;
        bool bSlain;
    };
    const Case cases[] = {{3, 5, 1, true}, {3, 5, 7, false}, {6, 5, 7, true}, {6, 5, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nMageLevel) << "/" << int(c.nFighterLevel) << " v " << c.v);
        cre_writer::Creature record;
        record.klass = 7;
        record.flags = 0x08;
        record.levels[0] = c.nMageLevel;
        record.levels[1] = c.nFighterLevel;
        CGameSprite* p = Enter(record);
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(55, 0, c.v, 5)));
        EXPECT_EQ((p->GetBaseStats().m_generalState & kDead) != 0, c.bSlain);
    }
}

// Slain through the pass: the death takes hold in the build that slays,
// and nothing of it is left in the lists.
TEST_F(DispelAndSlayTest, SlainInThePass)
{
    CGameSprite* p = Enter();
    p->GetTimedEffectList().AddEffect(MakeEffect(55, kPermanent, 0, 8));
    Rebuild(p);
    EXPECT_EQ(p->GetTimedEffectList().size(), 0u);
    EXPECT_EQ(p->GetBaseStats().m_generalState & kDead, kDead);
}

}  // namespace condition_end_test
