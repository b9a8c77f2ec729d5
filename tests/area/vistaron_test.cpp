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

}  // namespace
