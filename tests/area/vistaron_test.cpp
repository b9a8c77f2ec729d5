// The area view stays within its area.
#include <gtest/gtest.h>

#include "area/Vistaron.h"

namespace {

TEST(VistaronTest, ViewPositionIsKeptWithinTheArea)
{
    CVistaron view;
    view.SetWorldSize(CSize(3000, 2000));
    view.SetViewRect(CRect(0, 0, 1024, 768));
    struct Case {
        int32_t x, y, nExpectX, nExpectY;
    };
    const Case cases[] = {{100, 200, 100, 200}, {-5, -1, 0, 0}, {2500, 1500, 1976, 1232}, {1976, 1232, 1976, 1232}};
    for (const Case& c : cases) {
        view.SetViewPosition(c.x, c.y, true);
        int32_t x = -1, y = -1;
        view.GetViewPosition(x, y);
        EXPECT_EQ(x, c.nExpectX) << c.x;
        EXPECT_EQ(y, c.nExpectY) << c.y;
    }
    // An area smaller than the view shows from its top left.
    view.SetWorldSize(CSize(800, 600));
    view.SetViewPosition(50, 50, false);
    int32_t x = -1, y = -1;
    view.GetViewPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(VistaronTest, ForbiddenZoomKeepsTheUsersZoomAside)
{
    CVistaron view;
    view.SetZoom(0.75f);
    view.EnableZoom(false);
    EXPECT_EQ(view.GetZoom(), 1.0f);
    view.EnableZoom(false);  // no change: the kept zoom stays
    view.EnableZoom(true);
    EXPECT_EQ(view.GetZoom(), 0.75f);
}

TEST(VistaronTest, ShakeDiesDownOverItsDuration)
{
    CVistaron view;
    view.StartScreenShake(true, 4, CPoint(8, -3));
    EXPECT_EQ(view.GetShakeOffset().x, 8 * 1024);
    EXPECT_EQ(view.GetShakeOffset().y, -3 * 1024);
    int nTicks = 0;
    while (view.IsShaking() && nTicks < 100) {
        view.UpdateShake();
        nTicks++;
    }
    EXPECT_EQ(nTicks, 4);
    EXPECT_EQ(view.GetShakeOffset().x, 0);
    EXPECT_EQ(view.GetShakeOffset().y, 0);

    // No duration: over at once, whatever the amplitude.
    view.StartScreenShake(true, 0, CPoint(50, 50));
    EXPECT_FALSE(view.IsShaking());
    EXPECT_EQ(view.GetShakeOffset().x, 0);
}

}  // namespace
