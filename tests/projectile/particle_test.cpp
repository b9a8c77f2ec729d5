#include "video/Particle.h"
#include "video/VidMode.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/Geometry.h"
#include "video/DrawLayer.h"

namespace {

// Everything a tick may change.
struct Snapshot {
    int32_t nResult;
    int32_t x, y, z, vz;
    uint16_t nAge, nTrail;
};

struct UpdateCase {
    const char* pszName;
    CParticle particle;
    std::vector<Snapshot> steps;
};

CParticle Make(int32_t z, int32_t vz, int32_t nGravity, uint32_t nKind, uint16_t nTrail, int32_t vx = 0,
               int32_t vy = 0)
{
    return CParticle(0, 0, z, vx, vy, vz, 0x123456, nTrail, nGravity, nKind);
}

CParticle WithLife(CParticle p, int32_t nLife)
{
    p.m_nLife = nLife;
    return p;
}

TEST(ParticleUpdate, StepsFlightLandingAndFade)
{
    const UpdateCase cases[] = {
        {"life 0 finishes before moving", WithLife(Make(4096, 0, 1024, 0, 3), 0),
         {{2, 0, 0, 4096, 0, 0, 3}}},
        {"default particle is done at once", CParticle(), {{2, 0, 0, 0, 0, 0, 0}}},
        {"falls one tick, lands, trail fades", Make(2048, 0, 1024, 0, 2, 100, 50),
         {{0, 100, 50, 1024, -1024, 1, 2},
          {1, 100, 50, 0, -1024, 1, 1},
          {1, 100, 50, 0, -1024, 1, 0},
          {2, 100, 50, 0, -1024, 1, 0}}},
        {"thrown up follows an arc", Make(0, 3072, 1024, 0, 0),
         {{0, 0, 0, 2048, 2048, 1, 0},
          {0, 0, 0, 3072, 1024, 2, 0},
          {0, 0, 0, 3072, 0, 3, 0},
          {0, 0, 0, 2048, -1024, 4, 0},
          {2, 0, 0, 0, -1024, 4, 0}}},
        {"sinking ignores its velocity", Make(2048, 999, 512, PARTICLE_KIND_SINK, 0, 7, 0),
         {{0, 7, 0, 1536, 0, 1, 0},
          {0, 14, 0, 1024, 0, 2, 0},
          {0, 21, 0, 512, 0, 3, 0},
          {2, 21, 0, 0, 0, 3, 0}}},
    };
    for (const UpdateCase& c : cases) {
        CParticle p = c.particle;
        int32_t nLife = p.m_nLife;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Snapshot& s = c.steps[i];
            SCOPED_TRACE(testing::Message() << c.pszName << ", tick " << i);
            EXPECT_EQ(p.Update(), s.nResult);
            EXPECT_EQ(p.m_nX, s.x);
            EXPECT_EQ(p.m_nY, s.y);
            EXPECT_EQ(p.m_nZ, s.z);
            EXPECT_EQ(p.m_nVZ, s.vz);
            EXPECT_EQ(p.m_nAge, s.nAge);
            EXPECT_EQ(p.m_nTrail, s.nTrail);
            EXPECT_EQ(p.m_nLife, --nLife) << "life runs down on every tick";
        }
    }
}

TEST(ParticleRecord, ConstructionCopyAndPlacement)
{
    CParticle def;
    EXPECT_EQ(def.m_nZ, -1);
    EXPECT_EQ(def.m_nKind, 2u);
    EXPECT_EQ(def.m_nGravity, 1024);
    EXPECT_EQ(def.m_nLife, 0x7FFFFFFF);

    CParticle p(1, 2, 3, 4, 8, 6, 0xABCDEF, 9, 10, 11);
    EXPECT_EQ(p.m_nVY, 8) << "the constructor takes velocities unscaled";
    p.m_nReserved = 77;
    p.m_nLife = 5;
    CParticle copy(p);
    EXPECT_EQ(copy.m_nReserved, 0u);
    EXPECT_EQ(copy.m_nLife, 5);
    EXPECT_EQ(copy.m_nTrail, 9);
    EXPECT_EQ(copy.m_nKind, 11u);
    EXPECT_EQ(copy.m_rgbColor, 0xABCDEFu);

    copy.SetPosition(-5, 6, 7);
    EXPECT_EQ(copy.m_nX, -5);
    EXPECT_EQ(copy.m_nZ, 7);
    const int32_t vy[][2] = {{4096, 3072}, {5, 3}, {-5, -4}, {-4096, -3072}};
    for (const auto& c : vy) {
        copy.SetVelocity(1, c[0], -2);
        EXPECT_EQ(copy.m_nVX, 1);
        EXPECT_EQ(copy.m_nVY, c[1]) << "vy " << c[0];
        EXPECT_EQ(copy.m_nVZ, -2);
    }
}

class ParticleRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        DrawResetLists();
        g_draw.nState = DRAW_BLEND_BIT; // left on by someone else
        g_draw.nColour = 0;
    }
    void TearDown() override
    {
        DrawResetLists();
        g_draw.nState = 0;
    }

    static std::vector<CPoint> Vertices(int32_t nCommand)
    {
        std::vector<CPoint> points;
        const DrawCommand& cmd = g_draw.commands[nCommand];
        for (int32_t i = 0; i < cmd.nCount; ++i) {
            const DrawVertexEntry& e = g_draw.vertices[cmd.nFirst + i];
            points.emplace_back(e.x, e.y);
        }
        return points;
    }
    // Nothing recorded when no point is expected; else one opaque, unblended,
    // untextured run of the given primitive with exactly these vertices.
    static void ExpectDrawn(const std::vector<CPoint>& expected, int32_t nPrimitive)
    {
        if (expected.empty()) {
            EXPECT_EQ(g_draw.nCommands, 0);
            return;
        }
        ASSERT_EQ(g_draw.nCommands, 1);
        EXPECT_EQ(Vertices(0), expected);
        const DrawCommand& cmd = g_draw.commands[0];
        EXPECT_EQ(int32_t((cmd.nState & DRAW_PRIMITIVE_MASK) >> DRAW_PRIMITIVE_SHIFT), nPrimitive);
        EXPECT_EQ(cmd.nState & DRAW_BLEND_BIT, 0u);
        EXPECT_EQ(int32_t((cmd.nState & DRAW_TEXTURE_MASK) >> DRAW_TEXTURE_SHIFT), g_draw.scratch[0].nSlot);
        for (int32_t i = 0; i < cmd.nCount; ++i)
            EXPECT_EQ(g_draw.vertices[cmd.nFirst + i].colour, 0xFF123456u);
    }

    // At screen (10, 2) from the origin, falling at 2 pixels a tick.
    static CParticle Spark(uint16_t nAge, uint16_t nTrail)
    {
        CParticle p(10240, 4096, 1024, 1024, 0, -2048, 0x80123456, nTrail, 1024, 0);
        p.m_nAge = nAge;
        return p;
    }
};

using Points = std::vector<CPoint>;

TEST_F(ParticleRender, PointTrailRetracesTheArcWithinTheClip)
{
    const struct {
        uint16_t nAge, nTrail;
        CPoint ptOrigin;
        CRect rClip;
        Points expected;
    } cases[] = {
        {0, 4, {0, 0}, {0, 0, 100, 100}, {{10, 2}}},
        {10, 0, {3, 1}, {0, 0, 100, 100}, {{7, 1}}},
        // Going back the height rises, then falls again under the fixed gravity;
        // screen y rounds towards minus infinity.
        {10, 4, {0, 0}, {-100, -100, 100, 100}, {{10, 2}, {9, 0}, {8, -1}, {7, -1}, {6, 0}}},
        // Left and top edges are inside, right and bottom are not.
        {10, 4, {0, 0}, {7, -1, 10, 2}, {{9, 0}, {8, -1}, {7, -1}}},
        {0, 0, {0, 0}, {0, 0, 10, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.nAge << " trail " << c.nTrail << " clip " << c.rClip.left
                                        << "," << c.rClip.top << "," << c.rClip.right << "," << c.rClip.bottom);
        for (int32_t nStyle : {PARTICLE_STYLE_POINTS, PARTICLE_STYLE_SPARKS}) {
            SetUp();
            Spark(c.nAge, c.nTrail).Render(c.ptOrigin, c.rClip, nStyle, 5);
            ExpectDrawn(c.expected, DRAW_POINTS);
        }
    }
}

TEST_F(ParticleRender, LineRunsFromTheLastPositionAndIsClipped)
{
    // From (8192, 4096, 2048) to (10240, 4096, 1024): screen (8, 1) to (10, 2).
    CParticle p(10240, 4096, 1024, 2048, 0, -1024, 0x123456, 0, 1024, 0);
    const struct {
        CRect rClip;
        Points expected;
    } cases[] = {
        {{0, 0, 100, 100}, {{8, 1}, {10, 2}}},
        {{0, 0, 10, 2}, {{8, 1}, {10, 2}}}, // edges are inside for lines
        {{0, 0, 9, 9}, {{8, 1}, {9, 1}}},
        {{9, 0, 20, 20}, {{9, 1}, {10, 2}}},
        {{11, 0, 20, 20}, {}},
        {{0, 3, 20, 20}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clip " << c.rClip.left << "," << c.rClip.top << "," << c.rClip.right
                                        << "," << c.rClip.bottom);
        SetUp();
        p.Render(CPoint(0, 0), c.rClip, PARTICLE_STYLE_LINE, 1);
        ExpectDrawn(c.expected, DRAW_LINES);
    }
}

TEST_F(ParticleRender, UnknownStylesDrawNothing)
{
    for (int32_t nStyle : {-1, 3, 100}) {
        Spark(3, 3).Render(CPoint(0, 0), CRect(0, 0, 100, 100), nStyle, 1);
        EXPECT_EQ(g_draw.nCommands, 0) << nStyle;
        EXPECT_EQ(g_draw.nState, DRAW_BLEND_BIT) << "no state touched for style " << nStyle;
    }
}

} // namespace

// The video mode draws particles clipped to its drawing area.
TEST_F(ParticleRender, VideoModeClipsToItsDrawingArea)
{
    CVidMode mode;
    mode.m_rDraw = CRect(0, 0, 10, 2);
    EXPECT_EQ(mode.DrawParticle(Spark(0, 0), CPoint(0, 0), PARTICLE_STYLE_POINTS, 5), 1);
    EXPECT_EQ(g_draw.nCommands, 0);
    mode.m_rDraw = CRect(7, -1, 10, 2);
    EXPECT_EQ(mode.DrawParticle(Spark(10, 4), CPoint(0, 0), PARTICLE_STYLE_POINTS, 5), 1);
    ExpectDrawn({{9, 0}, {8, -1}, {7, -1}}, DRAW_POINTS);
}
