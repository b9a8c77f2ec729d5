// The protective overlays and the absorbing counters on creatures built
// from records in a running game: the statistics each pass sets, the
// visual-state messages every machine runs, and the skins' end.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace overlay_counter_test {

constexpr uint16_t kWhileWorn = 2;
constexpr int16_t kStatEntangle = 62, kStatSanctuary = 63, kStatGrease = 66, kStatSkins = 88;

using effect_fixture::MakeEffect;

class OverlayFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        StartInArea("OSMIRE", 5, 4000, false);
    }

    CGameSprite* Enter(uint32_t dwState = 0)
    {
        cre_writer::Creature c;
        c.scriptName = "OSTAR1";
        c.hitPoints = 30;
        c.maxHitPoints = 30;
        c.state = dwState;
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "overlay");
        Settle(p);
        Handler().Update();
        return p;
    }

    // The (kind, value) pairs of the visual-state messages queued.
    std::vector<std::pair<uint8_t, uint8_t>> Visuals()
    {
        std::vector<std::pair<uint8_t, uint8_t>> out;
        for (const CMessageSetEffectVisual* pMessage : Queued<CMessageSetEffectVisual>())
            out.emplace_back(pMessage->GetKind(), pMessage->GetFlag());
        return out;
    }

    static int32_t Stat(CGameSprite* p, int16_t n) { return p->GetDerivedStats().GetStat(n); }
};

class OverlaySwitch : public OverlayFixture {};

// A creature restored with its overlay showing keeps the running animation
// through its first pass; afterwards every pass says the overlay is on.
TEST_F(OverlaySwitch, RestoredOverlayWaitsForTheFirstPass)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pSanctuary(MakeEffect(153, kWhileWorn, 0, 0));
    p->SetOverlayShown(CGameSprite::kOverlaySanctuary, true);
    p->SetInitialEvaluation(true);
    pSanctuary->ApplyEffect(*p);
    EXPECT_TRUE(Visuals().empty());
    EXPECT_EQ(Stat(p, kStatSanctuary), 1);
    p->SetInitialEvaluation(false);
    pSanctuary->ApplyEffect(*p);
    EXPECT_EQ(Visuals(), (std::vector<std::pair<uint8_t, uint8_t>>{{4, 1}}));
}

// Sanctuary: the colour entries that other machines get hold 0xA57200 on
// the four groups of seven ranges, while the animation shows 0xFFBD63.
TEST_F(OverlaySwitch, SanctuaryColoursAndItsEnd)
{
    CGameSprite* p = Enter();
    p->GetDerivedStats().m_colorEffects.clear();
    std::unique_ptr<CGameEffect> pSanctuary(MakeEffect(153, kWhileWorn, 0, 0));
    pSanctuary->ApplyEffect(*p);
    const auto& entries = p->GetDerivedStats().m_colorEffects;
    ASSERT_EQ(entries.size(), 28u);
    std::vector<uint8_t> ranges;
    for (const CColorEffect& e : entries) {
        EXPECT_EQ(e.m_nColor, 0xA57200u);
        EXPECT_EQ(e.m_nKind, 1);
        ranges.push_back(e.m_nRange);
    }
    EXPECT_EQ(ranges.front(), 0);
    EXPECT_EQ(ranges[7], 16);
    EXPECT_EQ(ranges[14], 32);
    EXPECT_EQ(ranges.back(), 54);
    EXPECT_NE(p->GetColorEffectsResetRequest(), 0u);

    // 160 ends it in both lists, and ends itself with nothing to remove.
    CGameSprite* q = Enter();
    Apply(q, MakeEffect(160, kWhileWorn, 0, 0));
    EXPECT_FALSE(q->GetTimedEffectList().HasEffect(160));
    Apply(q, MakeEffect(153, kWhileWorn, 0, 0));
    EXPECT_EQ(Stat(q, kStatSanctuary), 1);
    Apply(q, MakeEffect(160, kWhileWorn, 0, 0));
    Settle(q);
    EXPECT_FALSE(q->GetTimedEffectList().HasEffect(153));
    EXPECT_EQ(Stat(q, kStatSanctuary), 0);
}

// Entangle then grease: the later one wins every pass.
TEST_F(OverlaySwitch, EntangleThenGreaseLeavesGrease)
{
    CGameSprite* p = Enter();
    Apply(p, MakeEffect(154, kWhileWorn, 0, 0));
    Apply(p, MakeEffect(158, kWhileWorn, 0, 0));
    Settle(p);
    Handler().Update();
    EXPECT_EQ(Stat(p, kStatGrease), 1);
    EXPECT_EQ(Stat(p, kStatEntangle), 0);
    EXPECT_NE(p->GetOverlayShown(CGameSprite::kOverlayGrease), 0);
    EXPECT_EQ(p->GetOverlayShown(CGameSprite::kOverlayEntangle), 0);
}

class AbsorbingCounter : public OverlayFixture {};

// Three skins: statistic 88 and icon 80 while any is left; once hits have
// taken all three the effect ends at its next pass with "EFF_E02".
TEST_F(AbsorbingCounter, SkinsEndWithTheirSound)
{
    CGameSprite* p = Enter();
    Apply(p, MakeEffect(218, kWhileWorn, 3, 0));
    EXPECT_EQ(Stat(p, kStatSkins), 3);
    Handler().Update();
    p->GetTimedEffectList().ModifyParameter1(218, 0, false);
    Settle(p);
    EXPECT_FALSE(p->GetTimedEffectList().HasEffect(218));
    EXPECT_EQ(Stat(p, kStatSkins), 0);
    bool bSound = false;
    for (const CMessagePlaySound* pMessage : Queued<CMessagePlaySound>()) {
        CResRef expected;
        expected = "EFF_E02";
        bSound = bSound || pMessage->GetSound() == expected;
    }
    EXPECT_TRUE(bSound);
}

// Images: the count sent when it differs or after the first pass, the
// effect ending at 0 (having sent 0); a dead creature ends 156, 159 and
// 218 at once.
TEST_F(AbsorbingCounter, ImagesAndTheDead)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pImages(MakeEffect(159, kWhileWorn, 4, 0));
    pImages->ApplyEffect(*p);
    EXPECT_EQ(Visuals(), (std::vector<std::pair<uint8_t, uint8_t>>{{3, 4}}));
    EXPECT_EQ(p->GetDerivedStats().m_generalState & 0x40000000u, 0x40000000u);
    EXPECT_FALSE(pImages->IsDone());
    Handler().Update();
    pImages->SetParam1(0);
    pImages->ApplyEffect(*p);
    EXPECT_EQ(Visuals(), (std::vector<std::pair<uint8_t, uint8_t>>{{3, 0}}));
    EXPECT_TRUE(pImages->IsDone());
    Handler().Update();

    CGameSprite* pDead = Enter(CGameSprite::kStateDead);
    for (uint16_t nOpcode : {156, 159, 218}) {
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(nOpcode, kWhileWorn, 2, 0));
        pEffect->ApplyEffect(*pDead);
        EXPECT_TRUE(pEffect->IsDone()) << nOpcode;
    }
    EXPECT_TRUE(Visuals().empty());
    EXPECT_EQ(Stat(pDead, kStatSkins), 0);
}

}  // namespace overlay_counter_test
