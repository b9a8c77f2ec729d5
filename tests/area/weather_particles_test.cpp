// The particles of rain and snow: placed over the view (a view of no size
// included), carried along when it scrolls, drops slanting and coming back
// once finished, flakes swaying and lying before they come back, and the
// draw of the density's first particles in the caller's colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "area/WeatherEffects.h"
#include "area/weather_fixture.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace {

class RainSnowTest : public WeatherTest {};

const CRect kRainSnowView(0, 0, 640, 480);

}  // namespace

TEST_F(RainSnowTest, RainSnowStartOverTheViewAndAtTheCornerOfAViewOfNoSize)
{
    struct Case {
        int32_t px, py, w, h;
    };
    for (const Case& c : {Case{100, 60, 640, 480}, Case{100, 60, 0, 0}, Case{100, 60, 640, 0}}) {
        CRainEffect rain;
        EXPECT_FALSE(rain.IsStarted());
        EXPECT_EQ(rain.GetLastRect().left, -1);
        rain.Start(c.px, c.py, c.w, c.h);
        ASSERT_TRUE(rain.IsStarted());
        ASSERT_EQ(rain.GetDrops().size(), 250u);
        EXPECT_EQ(rain.GetLastRect().right, c.px + c.w);
        EXPECT_EQ(rain.GetLastRect().bottom, c.py + c.h);
        for (const CParticle& p : rain.GetDrops()) {
            ASSERT_EQ(p.m_nZ % 1024, 0);
            const int32_t z = p.m_nZ / 1024;
            ASSERT_GE(z, 0);
            ASSERT_LT(z, 100);
            ASSERT_GE(p.m_nX / 1024, c.px);
            ASSERT_LE(p.m_nX / 1024, std::max(c.px, c.px + c.w - 1));
            const int32_t y = p.m_nY / 1024 - z;  // the ground place without the depth
            ASSERT_GE(y, c.py * 4 / 3);
            ASSERT_LE(y, std::max(c.py * 4 / 3, c.py * 4 / 3 + c.h * 4 / 3 - 1));
            ASSERT_EQ(p.m_nTrail, 1);
            ASSERT_EQ(p.m_nVX, 0);
        }
        rain.Stop();
        EXPECT_FALSE(rain.IsStarted());
        EXPECT_EQ(rain.GetDensity(), 0);
    }
    CSnowEffect snow;
    snow.Start(0, 0, 0, 0);
    ASSERT_EQ(snow.GetFlakes().size(), 250u);
    for (const CSnowFlake& flake : snow.GetFlakes()) {
        ASSERT_EQ(flake.m_particle.m_nX, 0);
        ASSERT_TRUE(flake.m_particle.m_nVX == 1024 || flake.m_particle.m_nVX == -1024);
        ASSERT_GE(flake.m_nSwayPeriod, 5);
        ASSERT_LE(flake.m_nSwayPeriod, 9);
        ASSERT_EQ(flake.m_nLanding, 30);
        ASSERT_TRUE(flake.m_particle.m_nKind & PARTICLE_KIND_SINK);
    }
}

TEST_F(RainSnowTest, RainSnowDropsMovedByAHundredPixelScroll)
{
    CRainEffect rain;
    rain.Start(0, 0, 640, 480);
    const std::vector<CParticle> before = rain.GetDrops();
    int nMoved = 0;
    rain.Update(CRect(100, 0, 740, 480), false);
    for (size_t i = 0; i < before.size(); i++) {
        const int32_t x = before[i].m_nX / 1024;
        const int32_t xNow = rain.GetDrops()[i].m_nX / 1024;
        if (x < 100) {
            // Those that fell out on the left come in at the right edge.
            EXPECT_EQ(xNow, 740 - x) << i;
            EXPECT_GT(xNow, 640) << i;
            nMoved++;
        } else {
            EXPECT_EQ(xNow, x) << i;
        }
        // Without a tick of the clock nothing fell.
        EXPECT_EQ(rain.GetDrops()[i].m_nZ, before[i].m_nZ) << i;
    }
    EXPECT_GT(nMoved, 0);
    EXPECT_EQ(rain.GetLastRect().left, 100);

    // The world screen's update leaves the particles alone while the
    // visible area has no weather.
    rain.Update(CRect(0, 0, 640, 480), false);
    const std::vector<CParticle> still = rain.GetDrops();
    m_pArea->SetAreaType(0);
    m_pGame->GetWorldTimer().StartTime();
    m_pArea->SetViewPosition(CPoint(300, 200), true);
    rain.Update();
    for (size_t i = 0; i < still.size(); i++)
        ASSERT_EQ(rain.GetDrops()[i].m_nX, still[i].m_nX) << i;
}

TEST_F(RainSnowTest, RainSnowDropsSlantFallAndComeBackOverTheView)
{
    CRainEffect rain;
    rain.Start(0, 0, 640, 480);
    CParticle& drop = rain.GetDrops()[0];
    drop.m_nZ = 50 * 1024;
    int nTicks = 0;
    bool bLanded = false;
    while (nTicks < 100) {
        rain.Update(kRainSnowView, true);
        nTicks++;
        if (drop.m_nZ == 0)
            bLanded = true;
        if (drop.m_nZ == 100 * 1024)
            break;
        EXPECT_EQ(drop.m_nVX, std::min(100 * nTicks, 1024)) << nTicks;
    }
    ASSERT_TRUE(bLanded);
    ASSERT_LT(nTicks, 100);
    // Back from 100 pixels up, at rest, inside the view's ground rectangle.
    EXPECT_EQ(drop.m_nVX, 0);
    EXPECT_EQ(drop.m_nVZ, 0);
    EXPECT_EQ(drop.m_nTrail, 1);
    EXPECT_GE(drop.m_nX / 1024, 0);
    EXPECT_LT(drop.m_nX / 1024, 640);
    EXPECT_GE(drop.m_nY / 1024, 100);
    EXPECT_LT(drop.m_nY / 1024, 640 + 100);
}

TEST_F(RainSnowTest, RainSnowFlakesSwayAndLieThirtyTicks)
{
    CSnowEffect snow;
    snow.Start(0, 0, 640, 480);
    CSnowFlake& flake = snow.GetFlakes()[0];
    flake.m_particle.m_nZ = 40 * 1024;
    const int32_t nDrift = flake.m_particle.m_nVX;
    const int nPeriod = flake.m_nSwayPeriod;
    // Every period the flake stops, then drifts the other way.
    for (int i = 0; i < nPeriod; i++)
        snow.Update(kRainSnowView, true);
    EXPECT_EQ(flake.m_particle.m_nVX, 0);
    for (int i = 0; i < nPeriod; i++)
        snow.Update(kRainSnowView, true);
    EXPECT_EQ(flake.m_particle.m_nVX, -nDrift);

    // It falls 500 a tick, lies 30 ticks (the landing one counted) and
    // comes back from 100 pixels up.
    int nTicks = 0;
    while (flake.m_particle.m_nZ > 0 && nTicks < 200) {
        snow.Update(kRainSnowView, true);
        nTicks++;
    }
    ASSERT_EQ(flake.m_particle.m_nZ, 0);
    const int32_t x = flake.m_particle.m_nX;
    for (int i = 1; i < 29; i++) {
        snow.Update(kRainSnowView, true);
        ASSERT_EQ(flake.m_particle.m_nZ, 0) << i;
        ASSERT_EQ(flake.m_particle.m_nX, x) << i;
    }
    snow.Update(kRainSnowView, true);
    EXPECT_EQ(flake.m_particle.m_nZ, 100 * 1024);
    EXPECT_EQ(flake.m_nLanding, 30);
}

TEST_F(RainSnowTest, RainSnowRenderDrawsTheDensityInTheColour)
{
    if (!glctx::StartRealContext())
        GTEST_SKIP() << "no GL context";
    CVidMode mode;
    CRainEffect rain;
    rain.Start(0, 0, 640, 480);
    rain.SetDensity(10);
    const CRect rDraw(20, 10, 660, 490);
    rain.Render(&mode, rDraw, kRainSnowView, 0x102030);
    EXPECT_EQ(mode.GetDrawRect().left, 20);
    for (int i = 0; i < 250; i++)
        ASSERT_EQ(rain.GetDrops()[i].m_rgbColor, i < 10 ? 0x102030u : 0u) << i;
    // A view of no size draws nothing.
    rain.Render(&mode, CRect(20, 10, 20, 10), kRainSnowView, 0x405060);
    EXPECT_EQ(rain.GetDrops()[0].m_rgbColor, 0x102030u);

    CSnowEffect snow;
    snow.Start(0, 0, 640, 480);
    snow.SetDensity(250);
    snow.Render(&mode, rDraw, kRainSnowView, 0x644020);
    // Flakes at 230/256 of the colour.
    EXPECT_EQ(snow.GetFlakes()[249].m_particle.m_rgbColor, 0x59391Cu);
    DrawShutdown();
}
