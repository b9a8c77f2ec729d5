#include "tests/video/gl_context.h"

// The real context answers and an opaque fill through the draw layer lands
// where it was drawn.
TEST_F(GLContextTest, FillReadsBack)
{
    DrawMode(DRAW_TRIANGLES);
    DrawBindTexture(0);
    DrawColor(0xFF0000FFu);
    DrawVertex(10, 10);
    DrawVertex(10, 20);
    DrawVertex(20, 10);
    DrawVertex(20, 10);
    DrawVertex(10, 20);
    DrawVertex(20, 20);
    DrawEnd();
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 30, 30);
    EXPECT_EQ(px[15 * 30 + 15], 0xFF0000FFu);
    EXPECT_EQ(px[5 * 30 + 5] & 0xFFFFFFu, 0u);
}
