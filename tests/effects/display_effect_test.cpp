// Effects that show something on or around a creature, in a running game
// with a code-built area: the alignment pulse, spell-hit visuals, the
// casting glow, animation sequences and portrait icons.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "effects/creature_area_fixture.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileSpellVisuals.h"
#include "projectile/cell_fixture.h"

namespace {

using effect_fixture::MakeEffect;

constexpr uint32_t kShowStart = 4000;

class DisplayEffectFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        for (const char* pszCell : {"SHEarth", "CGAbjura"}) {
            const Bytes bytes = cell_fixture::Sequences({6, 6, 6});
            WriteOverride(std::string(pszCell) + ".bam", std::string(bytes.begin(), bytes.end()));
        }
        StartInArea("OSSHOW", 9, kShowStart, false);
    }

    CGameSprite* Enter(uint8_t nAlignment = 0x11, CPoint pt = CPoint(200, 200))
    {
        cre_writer::Creature c;
        c.alignment = nAlignment;
        return EnterRecord(cre_writer::Write(c), "osshow", pt);
    }

    // The projectiles of the class standing in the area.
    template <class T>
    std::vector<T*> Standing()
    {
        m_pArea->UpdateObjectLists();
        std::vector<int32_t> ids;
        m_pArea->GetAllInRange(CRect(0, 0, 640, 480), ids);
        m_pArea->GetAllInRangeBack(CRect(0, 0, 640, 480), ids);
        std::vector<T*> found;
        for (int32_t nId : ids) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) == 0)
                if (auto* p = dynamic_cast<T*>(pObject))
                    found.push_back(p);
        }
        return found;
    }

    static std::string CellName(CVidCell& cell)
    {
        CString str;
        cell.m_cResCell.m_resRef.CopyToString(str);
        return static_cast<const char*>(str);
    }
};

class AlignmentDetect : public DisplayEffectFixture {};
class SpellHitVisual : public DisplayEffectFixture {};
class CastingGlowEffect : public DisplayEffectFixture {};
class TeleportEffect : public DisplayEffectFixture {};

}  // namespace

// Detecting evil (0) finds 0x13 with a green pulse and its sound; 0x22 is
// not evil, and the effect only ends.
TEST_F(AlignmentDetect, EvilPulsedOthersLeftAlone)
{
    const struct {
        uint8_t nAlignment;
        bool bFound;
    } cases[] = {{0x13, true}, {0x22, false}, {0x33, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.nAlignment));
        CGameSprite* p = Enter(c.nAlignment);
        std::unique_ptr<CGameEffect> pDetect(MakeEffect(115, 0, 0, 0));
        pDetect->ApplyEffect(*p);
        EXPECT_TRUE(pDetect->IsDone());
        auto* pPulse = p->GetPeriodicEffects().size() == 1
                           ? dynamic_cast<CPeriodicEffectColorPulse*>(p->GetPeriodicEffects().GetAt(0))
                           : nullptr;
        const auto sounds = Queued<CMessagePlaySound>();
        if (!c.bFound) {
            EXPECT_EQ(p->GetPeriodicEffects().size(), 0u);
            EXPECT_TRUE(sounds.empty());
            continue;
        }
        ASSERT_NE(pPulse, nullptr);
        EXPECT_EQ(pPulse->GetTargetColor(), 0xFFu) << "green word 0xFF00";
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_TRUE(sounds.front()->GetSound() == "EFF_M35A");
        Handler().FlushQueue();
    }
}

// Kind 21 is earth of strength 5 (index 134) at the creature; a first
// parameter not 0 aims at the effect's point with no object.
TEST_F(SpellHitVisual, EarthFiveAtTheCreatureOrThePoint)
{
    CGameSprite* p = Enter();
    for (uint32_t nParam1 : {0u, 1u}) {
        SCOPED_TRACE(nParam1);
        Handler().FlushQueue();
        std::unique_ptr<CGameEffect> pHit(MakeEffect(141, 0, nParam1, 21));
        pHit->GetRecord().m_nTargetX = 300;
        pHit->GetRecord().m_nTargetY = 260;
        pHit->ApplyEffect(*p);
        EXPECT_TRUE(pHit->IsDone());
        const auto fires = Queued<CMessageFireProjectile>();
        ASSERT_EQ(fires.size(), 1u);
        EXPECT_EQ(fires.front()->GetProjectileType(), 134);
        EXPECT_EQ(fires.front()->GetTargetId(), nParam1 == 0 ? p->GetId() : -1);
        EXPECT_EQ(fires.front()->GetPoint(), nParam1 == 0 ? p->GetPosition() : CPoint(300, 260));
    }
    const auto hits = Standing<CProjectileSpellHit>();
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(CellName(hits.front()->GetCell()), "SHEARTH");
}

// Kinds without a visual of their own show nothing and end; a creature in
// no area gets nothing either.
TEST_F(SpellHitVisual, KindsWithoutVisualShowNothing)
{
    CGameSprite* p = Enter();
    for (uint32_t nKind : {3u, 31u, 40u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(nKind);
        std::unique_ptr<CGameEffect> pHit(MakeEffect(141, 0, 0, nKind));
        pHit->ApplyEffect(*p);
        EXPECT_TRUE(pHit->IsDone());
        EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    }
    EXPECT_TRUE(Standing<CProjectileSpellHit>().empty());
}

// Icon 79 is never added; any other is added on every pass, and stays.
TEST_F(SpellHitVisual, PortraitIconButSeventyNine)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pNone(MakeEffect(142, 0, 0, 79));
    pNone->ApplyEffect(*p);
    EXPECT_FALSE(p->HasPortraitIcon(79));
    std::unique_ptr<CGameEffect> pIcon(MakeEffect(142, 0, 0, 13));
    pIcon->ApplyEffect(*p);
    EXPECT_TRUE(p->HasPortraitIcon(13));
    EXPECT_FALSE(pIcon->IsDone());
}

// School 12 glows "CGAbjura" as projectile 113 for the low byte of the
// ticks left; outside 9..16 nothing glows.
TEST_F(CastingGlowEffect, AbjurationGlowForTheTicksLeft)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pGlow(MakeEffect(140, 0, 0, 12));
    pGlow->SetDuration(kShowStart + 300);  // 300 ticks: low byte 44
    pGlow->ApplyEffect(*p);
    EXPECT_TRUE(pGlow->IsDone());
    const auto fires = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_EQ(fires.front()->GetProjectileType(), 113);
    EXPECT_EQ(fires.front()->GetTargetId(), p->GetId());
    const auto glows = Standing<CProjectileSchoolCast>();
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(CellName(glows.front()->GetCell()), "CGABJURA");
    EXPECT_EQ(glows.front()->GetLoopTicks(), 44 - 6) << "the glow less its closing's 6 frames";

    Handler().FlushQueue();
    for (uint32_t nSchool : {8u, 17u}) {
        std::unique_ptr<CGameEffect> pOther(MakeEffect(140, 0, 0, nSchool));
        pOther->ApplyEffect(*p);
        EXPECT_TRUE(pOther->IsDone());
    }
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
}

// The sequence a sleep leaves for later is set on a living creature and
// the effect ends; a dead one keeps the effect for later passes.
TEST_F(CastingGlowEffect, SequenceSetUnlessDead)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pSeq(MakeEffect(138, 0, 0, 0x100 | uint32_t(CGameSprite::kSeqSleep)));
    pSeq->ApplyEffect(*p);
    EXPECT_TRUE(pSeq->IsDone());
    EXPECT_EQ(p->GetCurrentSequence(), uint16_t(CGameSprite::kSeqSleep));

    CGameSprite* pDead = Enter(0x11, CPoint(300, 300));
    pDead->GetDerivedStats().m_generalState |= CGameSprite::kStateDead;
    std::unique_ptr<CGameEffect> pLater(MakeEffect(138, 0, 0, uint32_t(CGameSprite::kSeqAwake)));
    pLater->ApplyEffect(*pDead);
    EXPECT_FALSE(pLater->IsDone());
}

// A move puts the creature on the target point; the swap trades places
// with a creature source, and without one moves nobody.
TEST_F(TeleportEffect, MoveOrSwapWithACreatureSource)
{
    CGameSprite* p = Enter(0x11, CPoint(200, 200));
    CGameSprite* pCaster = Enter(0x11, CPoint(320, 260));
    std::unique_ptr<CGameEffect> pMove(MakeEffect(124, 0, 0, 0));
    pMove->SetTargetPoint(240, 220);
    pMove->ApplyEffect(*p);
    EXPECT_TRUE(pMove->IsDone());
    EXPECT_EQ(p->GetPosition(), CPoint(240, 220));

    std::unique_ptr<CGameEffect> pAlone(MakeEffect(124, 0, 0, 3));
    pAlone->SetTargetPoint(100, 100);
    pAlone->ApplyEffect(*p);
    EXPECT_TRUE(pAlone->IsDone());
    EXPECT_EQ(p->GetPosition(), CPoint(240, 220)) << "no creature source: no swap";

    std::unique_ptr<CGameEffect> pSwap(MakeEffect(124, 0, 0, 3));
    pSwap->SetSourceId(pCaster->GetId(), -1);
    pSwap->SetSourcePoint(pCaster->GetPosition());
    pSwap->ApplyEffect(*p);
    EXPECT_EQ(pCaster->GetPosition(), CPoint(240, 220));
    // The caster still stood on its point when the creature jumped there:
    // the creature takes the nearest open point to it.
    const CPoint pt = p->GetPosition();
    EXPECT_LE(std::abs(pt.x - 320) + std::abs(pt.y - 260), 64) << pt.x << "," << pt.y;
}
