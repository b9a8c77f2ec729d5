// The effects that attacks give and take, on creatures built from records
// in a running game and rebuilt by their effect pass: the fighting spirit
// of a lucky hit (opcode 246) and the end of sanctuary (opcode 160).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "game/TimerWorld.h"
#include "game/game_fixture.h"

namespace {

constexpr uint16_t kAttackStateWhileWorn = 2;  // no end: applied on every rebuild

CGameEffect* MakeAttackStateEffect(uint16_t nOpcode, uint32_t nParam2)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam2 = nParam2;
    record.m_nTiming = kAttackStateWhileWorn;
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

class AttackStateEffect : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        m_pGame->GetWorldTimer().SetGameTime(1000);
    }

    // Built in the game (the object table owns it) and settled by its
    // first pass.
    static CGameSprite* Build()
    {
        cre_writer::Creature c;
        c.hitPoints = 10, c.maxHitPoints = 40;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()));
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->ProcessEffectList();
        return pSprite;
    }

    static void Rebuild(CGameSprite* pSprite)
    {
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
    }
};

size_t CountOpcode(const CGameEffectList& list, uint16_t nOpcode)
{
    size_t n = 0;
    for (const auto& pEffect : list)
        n += pEffect->GetOpcode() == nOpcode ? 1 : 0;
    return n;
}

}  // namespace

// While it lasts: 15 more maximum hit points, 1 more damage, a to-hit base
// 1 better, icon 4 and statistic 143 from the second parameter; the
// current hit points rise by 15 on its first application only.
TEST_F(AttackStateEffect, FightingSpiritOnEveryPassHitPointsOnce)
{
    CGameSprite* p = Build();
    const CDerivedStats before = p->GetDerivedStats();
    p->GetTimedEffectList().AddEffect(MakeAttackStateEffect(246, 1));
    for (int nPass = 0; nPass < 2; nPass++) {
        Rebuild(p);
        const CDerivedStats& now = p->GetDerivedStats();
        EXPECT_EQ(now.GetStat(1), before.GetStat(1) + 15) << "pass " << nPass;
        EXPECT_EQ(now.GetStat(50), before.GetStat(50) + 1) << "pass " << nPass;
        EXPECT_EQ(now.GetStat(7), before.GetStat(7) - 1) << "pass " << nPass;
        EXPECT_EQ(now.GetStat(143), 1) << "pass " << nPass;
        EXPECT_TRUE(p->HasPortraitIcon(4)) << "pass " << nPass;
        EXPECT_EQ(p->GetHitPoints(), 25) << "pass " << nPass;
    }
}

// Opcode 160 takes every sanctuary (153) out of both lists and ends, other
// effects stay; with no sanctuary it ends all the same.
TEST_F(AttackStateEffect, SanctuaryEndsInBothLists)
{
    for (int nSanctuaries : {2, 0}) {
        CGameSprite* p = Build();
        for (int i = 0; i < nSanctuaries; i++) {
            p->GetTimedEffectList().AddEffect(MakeAttackStateEffect(153, 0));
            p->GetEquippedEffectList().AddEffect(MakeAttackStateEffect(153, 0));
        }
        p->GetTimedEffectList().AddEffect(MakeAttackStateEffect(246, 1));
        p->GetTimedEffectList().AddEffect(MakeAttackStateEffect(160, 0));
        Rebuild(p);
        EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 153) + CountOpcode(p->GetEquippedEffectList(), 153), 0u);
        EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 160), 0u);
        EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 246), 1u);
        EXPECT_EQ(p->GetDerivedStats().GetStat(63), 0);
    }
}
