// The non-cumulative bonuses, hold by kind, weapon immunity, movement rate,
// confusion, the end of invisibility and mirror images, on creatures built
// from records in a running game with seeded rolls.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace stat_state_test {

constexpr uint16_t kPermanent = 1, kWhileWorn = 2;
constexpr int16_t kStatMaxHitPoints = 1, kStatToHit = 7, kStatSaveVsDeath = 9, kStatLuck = 32, kStatStrength = 36,
                  kStatDexterity = 40, kStatConstitution = 41, kStatDamageBonus = 50, kStatHeld = 58,
                  kStatArcaneLevelBonus = 79;

using effect_fixture::MakeEffect;

class StatStateFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        StartInArea("OSMIRE", 17, 5000, false);
    }

    CGameSprite* Enter(uint8_t nAlignment = 0x11, uint32_t dwState = 0)
    {
        cre_writer::Creature c;
        c.scriptName = "OSTAR1";
        c.hitPoints = 20;
        c.maxHitPoints = 40;
        c.alignment = nAlignment;
        c.state = dwState;
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "statstate");
        Settle(p);
        Handler().Update();
        return p;
    }

    static int32_t Stat(CGameSprite* p, int16_t n) { return p->GetDerivedStats().GetStat(n); }
};

class NonCumulativeBonus : public StatStateFixture {};

// Two blessings count once a pass, the heart raised once in all; chant has
// its own marker and adds as well.
TEST_F(NonCumulativeBonus, BlessOnceAPassChantBeside)
{
    CGameSprite* p = Enter();
    const int32_t nToHit = Stat(p, kStatToHit), nDamage = Stat(p, kStatDamageBonus), nLuck = Stat(p, kStatLuck);
    const uint8_t nMorale = p->GetBaseStats().m_morale;
    Apply(p, MakeEffect(130, kWhileWorn, 2, 0));
    Apply(p, MakeEffect(130, kWhileWorn, 2, 0));
    Apply(p, MakeEffect(131, kWhileWorn, 3, 0));
    Settle(p);
    EXPECT_EQ(Stat(p, kStatToHit), nToHit - 2);
    EXPECT_EQ(Stat(p, kStatDamageBonus), nDamage + 2);
    EXPECT_EQ(Stat(p, kStatLuck), nLuck + 3);
    EXPECT_EQ(p->GetBaseStats().m_morale, std::min(20, nMorale + 2));
}

// Holy might takes the byte unsigned: -1 adds 255 (which the abilities'
// bound of 25 then holds), where a signed byte would take one away.
TEST_F(NonCumulativeBonus, HolyMightTakesTheByteUnsigned)
{
    CGameSprite* p = Enter();
    Apply(p, MakeEffect(132, kWhileWorn, 0xFFFFFFFF, 0));
    EXPECT_EQ(Stat(p, kStatStrength), 25);
    EXPECT_EQ(Stat(p, kStatDexterity), 25);
    EXPECT_EQ(Stat(p, kStatConstitution), 25);
}

// Aid rolls its hit points once: the roll is kept in the stored effect, so
// the same effect saved and loaded again adds to the maximum only.
TEST_F(NonCumulativeBonus, AidRollsOnceAcrossASaveAndAReload)
{
    CGameSprite* p = Enter();
    const int32_t nMax = Stat(p, kStatMaxHitPoints), nSave = Stat(p, kStatSaveVsDeath);
    Apply(p, MakeEffect(129, kWhileWorn, 2, 0));
    const CGameEffect* pAid = p->GetTimedEffectList().GetEffect(129);
    ASSERT_NE(pAid, nullptr);
    const int32_t nRoll = int32_t(pAid->GetParam2());
    EXPECT_GE(nRoll, 2);
    EXPECT_LE(nRoll, 16);
    EXPECT_EQ(pAid->GetRecord().m_nFirstApply, 0u);
    EXPECT_EQ(p->GetBaseStats().m_hitPoints, 20 + nRoll);
    EXPECT_EQ(Stat(p, kStatMaxHitPoints), nMax + nRoll);
    EXPECT_EQ(Stat(p, kStatSaveVsDeath), nSave - 2);
    Settle(p);
    EXPECT_EQ(p->GetBaseStats().m_hitPoints, 20 + nRoll);

    CEffectRecord stored = pAid->GetRecord();
    CGameSprite* q = Enter();
    Apply(q, CGameEffect::DecodeEffectFromBody(stored));
    EXPECT_EQ(q->GetBaseStats().m_hitPoints, 20);
    EXPECT_EQ(Stat(q, kStatMaxHitPoints), nMax + nRoll);
}

class StateEffectApply : public StatStateFixture {};

// Hold by alignment: 0x20 holds every creature whose high half is 0x20.
TEST_F(StateEffectApply, HoldByAlignmentHalf)
{
    struct Case {
        uint8_t nAlignment;
        bool bHeld;
    };
    for (const Case& c : {Case{0x21, true}, Case{0x23, true}, Case{0x11, false}, Case{0x31, false}}) {
        SCOPED_TRACE(int(c.nAlignment));
        CGameSprite* p = Enter(c.nAlignment);
        Apply(p, MakeEffect(109, kWhileWorn, 0x20, 8));
        EXPECT_EQ(Stat(p, kStatHeld), c.bHeld ? 1 : 0);
        EXPECT_EQ((p->GetDerivedStats().m_generalState & 0x20) != 0, c.bHeld);
    }
}

// Weapon immunity by enchantment, and a movement rate by percentage.
TEST_F(StateEffectApply, WeaponImmunityAndMovementRate)
{
    CGameSprite* p = Enter();
    Apply(p, MakeEffect(120, kWhileWorn, 2, 0));
    const CWeaponImmunityList& list = p->GetDerivedStats().m_weaponImmunities;
    for (uint32_t nLevel : {0u, 1u, 2u, 3u}) {
        CWeaponImmunity weapon;
        weapon.m_nMaxLevel = nLevel;
        EXPECT_EQ(CDerivedStats::IsWeaponImmune(list, weapon), nLevel <= 2) << nLevel;
    }

    CGameSprite* q = Enter();
    const uint8_t nNormal = q->GetAnimation().GetMoveScaleDefault();
    ASSERT_NE(nNormal, 0);
    Apply(q, MakeEffect(126, kWhileWorn, 50, 2));
    EXPECT_EQ(q->GetAnimation().GetMoveScale(), nNormal * 50 / 100);
}

// A permanent confusion writes the stored state and ends.
TEST_F(StateEffectApply, PermanentConfusionWritesTheRecord)
{
    CGameSprite* p = Enter();
    Apply(p, MakeEffect(128, kPermanent, 0, 0));
    EXPECT_EQ(p->GetBaseStats().m_generalState & 0x80000000u, 0x80000000u);
    EXPECT_FALSE(p->GetTimedEffectList().HasEffect(128));
}

// Non-detection keeps an invisible creature hidden from 47 while no
// scripted sequence runs; during one the invisibility goes.
TEST_F(StateEffectApply, VisibleAgainstNonDetection)
{
    for (bool bSequence : {false, true}) {
        SCOPED_TRACE(bSequence);
        CGameSprite* p = Enter(0x11, 0x10);
        Apply(p, MakeEffect(20, kWhileWorn, 0, 0));
        p->GetTempStats().m_generalState |= 0x200000;
        m_pGame->GetGameMode().m_nSequenceCountdown = bSequence ? 5 : 0;
        std::unique_ptr<CGameEffect> pVisible(MakeEffect(47, 0, 0, 0));
        pVisible->ApplyEffect(*p);
        EXPECT_TRUE(pVisible->IsDone());
        EXPECT_EQ(p->GetTimedEffectList().HasEffect(20), !bSequence);
        EXPECT_EQ((p->GetBaseStats().m_generalState & 0x10) != 0, !bSequence);
        m_pGame->GetGameMode().m_nSequenceCountdown = 0;
    }
}

class MirrorImageCount : public StatStateFixture {};

// The images: 2 + caster level / 3 + statistic 79, within 0..8, sent as an
// opcode-159 effect.
TEST_F(MirrorImageCount, ImagesByCasterLevel)
{
    struct Case {
        uint32_t nLevel;
        int32_t nBonus;
        uint32_t nImages;
    };
    for (const Case& c : {Case{9, 0, 5}, Case{30, 0, 8}, Case{0, -5, 0}}) {
        SCOPED_TRACE(c.nLevel);
        CGameSprite* p = Enter();
        Handler().Update();
        p->GetDerivedStats().SetStat(kStatArcaneLevelBonus, c.nBonus);
        std::unique_ptr<CGameEffect> pMirror(MakeEffect(119, 0, 0, 0));
        pMirror->GetRecord().m_nCastingLevel = c.nLevel;
        pMirror->ApplyEffect(*p);
        EXPECT_TRUE(pMirror->IsDone());
        const std::vector<const CMessageAddEffect*> added = Queued<CMessageAddEffect>();
        ASSERT_EQ(added.size(), 1u);
        const CGameEffect* pImages = added[0]->GetEffect();
        ASSERT_NE(pImages, nullptr);
        EXPECT_EQ(pImages->GetOpcode(), 159);
        EXPECT_EQ(pImages->GetParam1(), c.nImages);
        EXPECT_EQ(pImages->GetRecord().m_nCastingLevel, c.nLevel);
        EXPECT_EQ(pImages->GetSourceId(), p->GetId());
        Handler().Update();
    }
}

}  // namespace stat_state_test
