// Birds: nine stored facings, Ready for most requests, the walk group by
// chance per kind of bird, no shadow, no ellipse, unlit but for 0xD400.

#include <gtest/gtest.h>

#include "animation/CreatureAnimationFlying.h"
#include "animation/small_family_fixture.h"

namespace {

class FlyingAnimationTest : public SmallFamilyTest {
protected:
    void SetUp() override
    {
        SmallFamilyTest::SetUp();
        for (const char* pszFile : {"AEAGG1", "AGULG1", "AVULG1", "ABIRG1"})
            WriteAnimationBam(pszFile, 27, 4, 20, 0xFF0000);
        Start();
    }
};

TEST_F(FlyingAnimationTest, FlyingAnimationTurnsAndAnswers)
{
    auto p = MakeAs<CCreatureAnimationFlying>(0xD100, 12);
    EXPECT_EQ(Shown(*p), (Shot{"AGULG1", 9 + 4, true}));
    p->SetOrientation(8);
    EXPECT_EQ(Shown(*p), (Shot{"AGULG1", 9 + 8, false}));
    EXPECT_EQ(p->m_g1VidCell.m_bShadow, 0);
    EXPECT_FALSE(p->IsFalseColor());
    EXPECT_EQ(p->GetColorChunks(), 255);
    EXPECT_EQ(p->GetMoveScale(), 8);
    EXPECT_TRUE(p->GetSoundTableName().IsEmpty());
    // Answers and groups; the frame always restarts at 0.
    const struct {
        int16_t request, answer, group;
    } cases[] = {{5, 7, 1}, {1, 7, 1}, {4, 7, 1}, {6, 7, 1}, {13, 7, 1}, {9, 9, 1}, {2, 2, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        p->IncrementFrame();
        EXPECT_EQ(p->SetSequence(c.request), c.answer) << c.request;
        EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, c.group * 9 + 8) << c.request;
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0) << c.request;
    }
    // Unlit birds keep their red under a grey light; 0xD400 takes it.
    StartView();
    ASSERT_TRUE(Draw(*p, 0x808080));
    EXPECT_GT(Texel(0, 0) & 0xFF, 250u);
    ASSERT_TRUE(Draw(*MakeAs<CCreatureAnimationFlying>(0xD400), 0x808080));
    EXPECT_NEAR(double(Texel(0, 0) & 0xFF), 128.0, 2.0);
    EXPECT_EQ(Name(MakeAs<CCreatureAnimationFlying>(0xD500)->m_currentVidCell), "");
}

TEST_F(FlyingAnimationTest, FlyingAnimationWalkGroupsByChance)
{
    // The share of Walk requests that take group 0, per sub-id.
    const struct {
        uint16_t id;
        double share;
    } birds[] = {{0xD000, 1.0 / 3}, {0xD100, 1.0 / 5}, {0xD200, 1.0 / 4}, {0xD300, 1.0 / 6}, {0xD400, 0.0}};
    constexpr int kWalks = 1200;
    for (const auto& b : birds) {
        auto p = MakeAs<CCreatureAnimationFlying>(b.id);
        int nGroup0 = 0;
        for (int i = 0; i < kWalks; i++) {
            EXPECT_EQ(p->SetSequence(10), 10);
            nGroup0 += p->m_currentBamSequence == 0;
        }
        EXPECT_NEAR(double(nGroup0) / kWalks, b.share, 0.05) << std::hex << b.id;
    }
}

}  // namespace
