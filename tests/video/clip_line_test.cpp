#include "video/VidMode.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipLine, CutsToARectangleWithInclusiveEdges)
{
    const struct {
        int32_t in[4];
        bool bVisible;
        int32_t out[4];
    } cases[] = {
        {{-10, 5, 20, 5}, true, {0, 5, 10, 5}},
        {{2, -5, 8, -1}, false, {}},          // wholly above
        {{0, 10, 10, 10}, true, {0, 10, 10, 10}},  // on the bottom edge
        {{-5, -5, 15, 15}, true, {0, 0, 10, 10}},  // corner to corner
        {{5, 20, 5, -20}, true, {5, 10, 5, 0}},    // the first end moves first
        {{11, 0, 20, 10}, false, {}},         // wholly right
    };
    for (const auto& c : cases) {
        int32_t x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        ASSERT_EQ(CVidMode::ClipLine(x1, y1, x2, y2, CRect(0, 0, 10, 10)), c.bVisible);
        if (c.bVisible) {
            EXPECT_EQ(x1, c.out[0]);
            EXPECT_EQ(y1, c.out[1]);
            EXPECT_EQ(x2, c.out[2]);
            EXPECT_EQ(y2, c.out[3]);
        }
    }
}

} // namespace
