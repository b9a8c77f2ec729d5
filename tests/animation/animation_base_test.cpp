// The animation base class: its defaults, selection ellipse, neighbour
// offsets, lookup tables and the bodies the families share.

#include <gtest/gtest.h>

#include "animation/animation_fixture.h"
#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "video/VidCell.h"

namespace {

class AnimationBaseTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        Start();
    }
};

TEST_F(AnimationBaseTest, DefaultsAndBaseBodies)
{
    CProbeAnimation a;
    EXPECT_EQ(a.GetBloodColor(), 47);
    EXPECT_EQ(a.GetColorChunks(), 0);
    EXPECT_EQ(a.GetSndWalkFreq(), -1);
    char szName[8] = "KEEP";
    EXPECT_STREQ(a.GetSndFall(nullptr), "FAL_02B");
    EXPECT_STREQ(a.GetSndWalk(szName, 2), "");
    EXPECT_STREQ(a.GetSndArmor(szName), "");
    EXPECT_STREQ(a.GetSndAmbient(szName), "");
    EXPECT_EQ(a.GetPersonalSpace(), 3);
    EXPECT_EQ(a.GetCastFrame(), 4);
    EXPECT_EQ(a.GetMoveType(), 0);
    EXPECT_EQ(a.GetPathSmooth(), 0u);
    EXPECT_EQ(a.GetHeightOffset(), 35);
    EXPECT_TRUE(a.CanLieDown() && a.DetectedByInfravision() && a.IsFalseColor() && a.CanBeTargeted() &&
                a.IsAwakeReversed());
    EXPECT_FALSE(a.IsInvulnerable() || a.IsMirrored());
    EXPECT_TRUE(a.IsBeginningOfSequence() && a.IsEndOfSequence() && a.IsPastEndOfSequence());
    EXPECT_EQ(a.GetAnimationPalette(0), nullptr);
    CString strName = "KEEP", strSecond, strThird, strFourth;
    a.GetAnimationResRef(strName, 0);
    EXPECT_EQ(strName, "");
    uint16_t nCycle = 9, nFrame = 9;
    EXPECT_FALSE(a.CCreatureAnimation::GetCurrentSequenceAndFrame(nCycle, nFrame));
    EXPECT_FALSE(a.GetCurrentResRefs(strName, strSecond, strThird, strFourth));
    CRect rFrame;
    CPoint ptCenter, ptOffset(5, 5);
    a.GetSizeLimits(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 512, 512)));
    EXPECT_EQ(ptCenter, CPoint(256, 256));
    a.GetOffsetPoint(ptOffset);
    EXPECT_EQ(ptOffset, CPoint(0, 0));
    EXPECT_EQ(Edges(a.GetEllipseRect()), Edges(CRect()));
    for (int16_t nSequence = -1; nSequence <= 17; nSequence++)
        EXPECT_EQ(a.SetSequence(nSequence), nSequence);

    // Speed effects change the current scale; resetting takes the standard.
    EXPECT_EQ(a.GetMoveScale(), 0);
    a.SetMoveScale(9);
    EXPECT_EQ(a.GetMoveScale(), 9);
    EXPECT_EQ(a.GetMoveScaleDefault(), 0);
    a.ResetMoveScale();
    EXPECT_EQ(a.GetMoveScale(), 0);
}

TEST_F(AnimationBaseTest, SelectionEllipseFromPersonalSpaceScaledInSinglePrecision)
{
    const struct {
        uint8_t space;
        int32_t right;  // a family's own radius, 0 for none
        bool touch;
        CRect ellipse;
    } cases[] = {
        {3, 0, false, CRect(-17, -13, 17, 13)},
        {3, 0, true, CRect(-22, -16, 22, 16)},
        {1, 0, false, CRect(0, 0, 0, 0)},   // 1 x 8 - 8
        {1, 0, true, CRect(0, 0, 0, 0)},
        {5, 0, false, CRect(-35, -26, 35, 26)},
        {3, 20, false, CRect(-22, -16, 22, 16)},  // the family's radius kept: 15 x 1.1 = 16.5
        {3, 2, true, CRect(-2, -1, 2, 1)},         // 1 x 1.4, truncated toward zero on both sides
    };
    for (const auto& c : cases) {
        WriteOption("Program Options", "Fake Touch UI", c.touch ? "1" : "0", true);
        CProbeAnimation a;
        a.m_personalSpace = c.space;
        a.m_rEllipse.right = c.right;
        a.InitSelectionRect();
        EXPECT_EQ(Edges(a.GetEllipseRect()), Edges(c.ellipse)) << int(c.space) << " " << c.right << " " << c.touch;
    }
    WriteOption("Program Options", "Fake Touch UI", "", true);
}

TEST_F(AnimationBaseTest, NeighbourOffsetsByPairOfFacings)
{
    CProbeAnimation a;
    a.SetNeighbourOffsets(1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8);
    for (int16_t k = 0; k < 8; k++) {
        for (int16_t nFacing : {int16_t(2 * k), int16_t(2 * k + 1)}) {
            CNeighbourOffset offset;
            a.GetNeighbourOffset(offset, nFacing);
            EXPECT_EQ(offset.dx, k + 1) << nFacing;
            EXPECT_EQ(offset.dy, -(k + 1)) << nFacing;
        }
    }
    // Facings from outside keep their low four bits.
    const struct {
        int16_t facing;
        int16_t dx;
    } outside[] = {{16, 1}, {17, 1}, {-1, 8}, {-16, 1}, {0x7FFF, 8}};
    for (const auto& c : outside) {
        CNeighbourOffset offset;
        a.GetNeighbourOffset(offset, c.facing);
        EXPECT_EQ(offset.dx, c.dx) << c.facing;
    }
}

TEST_F(AnimationBaseTest, LookupValuesFromTheBitmaps)
{
    CProbeAnimation a;
    const struct {
        uint8_t table, row, column, value;
    } cases[] = {
        {0, 0, 0, 0},
        {6, 0, 0, 0},
        {1, 11, 0, 0},
        {1, 0, 101, 15},
        {3, 10, 101, 15},
        {1, 11, 101, 0},  // the row test comes first
        {1, 0, 0, LookupPixel(1, 0, 0, 8)},
        {2, 10, 100, LookupPixel(2, 100, 10, 8)},
        {3, 4, 57, LookupPixel(3, 57, 4, 8)},
        {4, 3, 6, LookupPixel(4, 6, 3, 4)},   // 4-bit: the high nibble at even x
        {4, 9, 99, LookupPixel(4, 99, 9, 4)},  // the low nibble at odd x
        {5, 2, 2, 0},                          // no such bitmap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.GetLookupValue(c.table, c.row, c.column), c.value)
            << int(c.table) << " " << int(c.row) << " " << int(c.column);
    }
}

TEST_F(AnimationBaseTest, SharedMirrorAndCellBodies)
{
    const struct {
        int16_t direction;
        uint8_t extend;
        bool mirrored;
    } mirrors[] = {{8, 8, false}, {9, 8, true}, {0, 8, false}, {15, 9, true}, {9, 9, false}};
    for (const auto& c : mirrors) {
        g_bSpriteMirror = 0;
        EXPECT_EQ(CProbeAnimation::MirrorTest(c.direction, c.extend), c.mirrored) << c.direction;
        EXPECT_FALSE(CProbeAnimation::MirrorTestWithOption(c.direction, c.extend)) << c.direction;
        g_bSpriteMirror = 1;
        EXPECT_EQ(CProbeAnimation::MirrorTestWithOption(c.direction, c.extend), c.mirrored) << c.direction;
    }
    g_bSpriteMirror = 0;

    // Without a drawn cell the tests answer as the base class does.
    EXPECT_TRUE(CProbeAnimation::BeginningTest(nullptr));
    EXPECT_TRUE(CProbeAnimation::EndTest(nullptr));
    EXPECT_TRUE(CProbeAnimation::PastEndTest(nullptr));
    uint16_t nCycle = 0, nFrame = 0;
    EXPECT_FALSE(CProbeAnimation::SequenceAndFrame(nullptr, nCycle, nFrame));

    // Cells without a BAM still count their frames; companions step together
    // and a missing companion is skipped.
    CVidCell body, shadow;
    body.SequenceSet(3);
    CVidCell* cells[] = {&body, nullptr, &shadow};
    EXPECT_TRUE(CProbeAnimation::BeginningTest(&body));
    CProbeAnimation::StepFrames(cells, 3, true);
    CProbeAnimation::StepFrames(cells, 3, true);
    EXPECT_FALSE(CProbeAnimation::BeginningTest(&body));
    EXPECT_EQ(shadow.GetCurrentFrameId(), 2);
    CProbeAnimation::StepFrames(cells, 1, false);
    EXPECT_EQ(body.GetCurrentFrameId(), 1);
    EXPECT_EQ(shadow.GetCurrentFrameId(), 2);
    ASSERT_TRUE(CProbeAnimation::SequenceAndFrame(&body, nCycle, nFrame));
    EXPECT_EQ(nCycle, 3);
    EXPECT_EQ(nFrame, 1);
    CString strBody = "X", strSecond = "X", strThird = "X", strFourth = "X";
    EXPECT_TRUE(CProbeAnimation::ResourceNames(&body, nullptr, strBody, strSecond, strThird, strFourth));
    EXPECT_EQ(strBody + strSecond + strThird + strFourth, "");
}

}  // namespace

namespace {

// The fixture's generated files are what every family test binds: they must
// read back with the cycles and frames asked for.
class AnimationFilesTest : public AnimationTest {};

TEST_F(AnimationFilesTest, GeneratedFilesReadBackWithTheirCycles)
{
    WriteAnimationBam("OSTAR1G1", 9, 3, 5, 0xFF0000);
    Start();
    CResRef name;
    name = "OSTAR1G1";
    CVidCell cell(name, true);
    EXPECT_EQ(cell.GetNumberSequences(), 9);
    EXPECT_EQ(cell.GetSequenceLength(8), 3);
}

}  // namespace
