#include "projectile/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "video/Particle.h"

namespace {

// The whole spray is thrown when the emitter is made: every drop starts at
// the creature's point (y stretched by 4/3) between a fifth and four fifths
// of the frame height, in one of the two reds, due at once and landing once.
TEST(ParticleEmitterSpray, DropsStartTogetherInsideTheFrameHeight)
{
    CParticleEmitter emitter(nullptr, 300, 240, 50, 3, 7, 100);
    ASSERT_FALSE(emitter.m_drops.empty());
    EXPECT_TRUE(emitter.m_splashes.empty());
    EXPECT_TRUE(emitter.HasParticles());
    for (const auto& p : emitter.m_drops) {
        EXPECT_EQ(p->m_nX, 300 * 1024);
        EXPECT_EQ(p->m_nY, 240 * 1024 * 4 / 3);
        EXPECT_GE(p->m_nZ, 100 * 2048 / 10);
        EXPECT_LT(p->m_nZ, 100 * 8192 / 10);
        EXPECT_TRUE(p->m_rgbColor == CParticleEmitter::kDrop1 || p->m_rgbColor == CParticleEmitter::kDrop2);
        EXPECT_EQ(p->m_nSpare, 0);
        EXPECT_EQ(p->m_nTrail, 1);
        EXPECT_EQ(p->m_nGravity, 1024);
    }
    // The very first drop keeps the model's still velocity.
    EXPECT_EQ(emitter.m_drops[0]->m_nVX, 0);
    EXPECT_EQ(emitter.m_drops[0]->m_nVZ, 0);
    const CRect& r = emitter.GetBounds();
    EXPECT_EQ(r.left, 44);
    EXPECT_EQ(r.top, 0) << "cut at 0 near the area's top";
    EXPECT_EQ(r.right, 556);
    EXPECT_EQ(r.bottom, 446);
}

// A tick moves the drops as the particles move themselves, drops the
// finished ones and throws one splash (2 bounces, 1..4 pixels up) for each
// drop that just landed; the spray ends with its last particle.
TEST(ParticleEmitterSpray, LandedDropsSplashAndTheSprayEnds)
{
    CParticleEmitter emitter(nullptr, 40, 30, 0, 9, 7, 0);
    int32_t nTicks = 0;
    size_t nSplashesSeen = 0;
    while (emitter.HasParticles() && nTicks < 2000) {
        std::vector<CParticle> drops;
        for (const auto& p : emitter.m_drops)
            drops.push_back(*p);
        size_t nLanded = 0, nLeft = 0;
        for (CParticle& d : drops) {
            const int32_t n = d.Update();
            nLanded += n == PARTICLE_LANDED ? 1 : 0;
            nLeft += n != PARTICLE_FINISHED ? 1 : 0;
        }
        const bool bAnswer = emitter.AIUpdate();
        EXPECT_EQ(bAnswer, emitter.HasParticles());
        ASSERT_EQ(emitter.m_drops.size(), nLeft) << "tick " << nTicks;
        ASSERT_GE(emitter.m_splashes.size(), nLanded);
        for (size_t n = emitter.m_splashes.size() - nLanded; n < emitter.m_splashes.size(); n++) {
            const CParticle& s = *emitter.m_splashes[n];
            EXPECT_EQ(s.m_nZ, 0);
            EXPECT_EQ(s.m_nTrail, 2);
            EXPECT_TRUE(s.m_nVZ >= 1024 && s.m_nVZ <= 4096 && s.m_nVZ % 1024 == 0);
        }
        nSplashesSeen += nLanded;
        nTicks++;
    }
    EXPECT_FALSE(emitter.HasParticles());
    EXPECT_FALSE(emitter.AIUpdate());
    EXPECT_GT(nSplashesSeen, 0u);
    EXPECT_EQ(emitter.GetTick(), uint16_t(nTicks + 1));
}

} // namespace

namespace {

// A creature with a frame height of 0 at the area's top-left corner: the
// bounds stop at 0 on both sides, every drop starts on the ground, and the
// spray still ends.
TEST(EmitterSprayEdges, FlatFrameAtTheCorner)
{
    CParticleEmitter emitter(nullptr, 0, 0, 0, 0, 7, 0);
    const CRect& r = emitter.GetBounds();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 256);
    EXPECT_EQ(r.bottom, 256);
    ASSERT_FALSE(emitter.m_drops.empty());
    for (const auto& p : emitter.m_drops)
        EXPECT_EQ(p->m_nZ, 0);
    int nTicks = 0;
    while (emitter.AIUpdate() && nTicks < 2000)
        nTicks++;
    EXPECT_LT(nTicks, 2000);
    EXPECT_FALSE(emitter.HasParticles());
}

}  // namespace
