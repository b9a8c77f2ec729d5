// Animation cells over a parsed animation resource: sequence and frame
// normalisation, end tests, centre and size getters, palettes and decoding.

#include <gtest/gtest.h>

#include "bam_writer.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

// The animation resource as the resource manager will hold it: a CRes whose
// parse fills the cell data.
class CCellTestRes : public CRes, public CCellData {
public:
    bool Parse(void* pData) override { return ParseCell(static_cast<const uint8_t*>(pData), GetSize()); }
    void OnRelease() override { ReleaseCell(); }
};

// Five 1-pixel-high frames, frame i (i + 1) wide with centre (i, -i) and
// pixel index 10 + i; ten sequences: 0 and 3 run frames 0-4, 1 is empty, 2
// has 300 frames, the others one frame.
Bytes TenSequences()
{
    BamV1 bam;
    bam.nTransparent = 0;
    for (int i = 0; i < 5; ++i)
        bam.frames.push_back(BamFrame{uint16_t(i + 1), 1, int16_t(i), int16_t(-i), true, Bytes(size_t(i + 1), uint8_t(10 + i))});
    bam.sequences = {{5, 0}, {0, 0}, {300, 0}, {5, 0}};
    while (bam.sequences.size() < 10)
        bam.sequences.push_back({1, 0});
    for (int i = 0; i < 300; ++i)
        bam.lookup.push_back(uint16_t(i % 5));
    bam.palette[11] = 0x00302010; // red 0x30, green 0x20, blue 0x10
    return WriteBamV1(bam);
}

class CellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bytes data = TenSequences();
        m_res.SetData(data.data(), uint32_t(data.size()), -1, true);
        m_cell.m_cResCell.m_pRes = &m_res;
    }

    CCellTestRes m_res;
    CVidCell m_cell;
};

} // namespace

TEST_F(CellTest, CountsAndLengths)
{
    EXPECT_EQ(m_cell.GetNumberSequences(), 10);
    EXPECT_EQ(m_cell.GetSequenceLength(2), 300 % 256) << "the length is a byte";
    EXPECT_EQ(m_cell.GetSequenceLength(10), 0);
    m_cell.SequenceSet(3);
    EXPECT_EQ(m_cell.GetCurrentSequenceLength(), 5);

    BamV1 bam;
    bam.frames.push_back(BamFrame{1, 1, 0, 0, true, {1}});
    bam.sequences.assign(256, {1, 0});
    bam.lookup = {0};
    bam.nSequenceCount = 0;
    Bytes data = WriteBamV1(bam);
    CCellTestRes res;
    res.SetData(data.data(), uint32_t(data.size()), -1, true);
    CVidCell cell;
    EXPECT_EQ(cell.GetNumberSequences(), 0) << "no resource";
    cell.m_cResCell.m_pRes = &res;
    EXPECT_EQ(cell.GetNumberSequences(), 256);

    CRes plain; // a resource of no animation class
    plain.SetData(data.data(), uint32_t(data.size()), -1, true);
    cell.m_cResCell.m_pRes = &plain;
    EXPECT_EQ(cell.GetNumberSequences(), 0);
    EXPECT_FALSE(cell.GetFrame());
}

TEST_F(CellTest, GetFrameNormalises)
{
    struct Case {
        uint16_t nSequence;
        int16_t nFrame;
        bool bLooping;
        uint16_t nExpectedSequence;
        int16_t nExpectedFrame;
    } cases[] = {
        {0, 7, true, 0, 2},   {0, -1, true, 0, 4},   {0, -5, true, 0, 0},  {0, -7, true, 0, 3},
        {0, 7, false, 0, 4},  {0, -1, false, 0, 0},  {12, 3, true, 0, 3},  {1, 4, true, 1, 0},
        {1, -2, false, 1, 0}, {3, 4, true, 3, 4},
    };
    for (const Case& c : cases) {
        m_cell.SequenceSet(c.nSequence);
        m_cell.FrameSet(uint16_t(c.nFrame));
        m_cell.m_bLooping = c.bLooping;
        bool bFound = m_cell.GetFrame();
        EXPECT_EQ(m_cell.m_nCurrentSequence, c.nExpectedSequence) << c.nSequence << "/" << c.nFrame;
        EXPECT_EQ(m_cell.GetCurrentFrameId(), c.nExpectedFrame) << c.nSequence << "/" << c.nFrame << "/" << c.bLooping;
        // Sequence 1 is empty, but frame 0 still goes through its lookup (element 0).
        EXPECT_TRUE(bFound);
        EXPECT_EQ(m_cell.m_pFrame->nWidth, c.nExpectedFrame + 1);
    }
}

TEST_F(CellTest, EndOfSequence)
{
    struct Case {
        uint16_t nSequence;
        int16_t nFrame;
        bool bEnd, bPast;
    } cases[] = {
        {0, 3, false, false}, {0, 4, true, false}, {0, 5, false, true},
        {1, 0, true, true},   {12, 4, false, false},
    };
    for (const Case& c : cases) {
        m_cell.SequenceSet(c.nSequence);
        m_cell.FrameSet(uint16_t(c.nFrame));
        EXPECT_EQ(m_cell.IsEndOfSequence(), c.bEnd) << c.nSequence << "/" << c.nFrame;
        EXPECT_EQ(m_cell.IsPastEndOfSequence(), c.bPast) << c.nSequence << "/" << c.nFrame;
    }
    m_cell.FrameSet(0);
    m_cell.FrameAdvance();
    m_cell.FrameAdvance();
    m_cell.FrameDecrement();
    EXPECT_EQ(m_cell.GetCurrentFrameId(), 1);
}

TEST_F(CellTest, CentresAndSizes)
{
    m_cell.SequenceSet(3);
    m_cell.FrameSet(7); // looping: frame 2
    CPoint pt;
    CSize size;
    ASSERT_TRUE(m_cell.GetCurrentCenterPoint(pt));
    EXPECT_EQ(std::make_pair(pt.x, pt.y), std::make_pair(2, -2));
    ASSERT_TRUE(m_cell.GetCurrentFrameSize(size));
    EXPECT_EQ(std::make_pair(size.cx, size.cy), std::make_pair(3, 1));
    EXPECT_EQ(m_cell.GetCurrentFrameId(), 7) << "the getters work on copies";

    m_cell.FrameSet(1);
    for (uint16_t nSequence : {uint16_t(0xFFFF), uint16_t(3), uint16_t(2)}) {
        ASSERT_TRUE(m_cell.GetFrameSize(nSequence, -1, size));
        EXPECT_EQ(size.cx, 2) << nSequence;
    }
    ASSERT_TRUE(m_cell.GetFrameCenterPoint(0xFFFF, 4, pt));
    EXPECT_EQ(pt.x, 4);
    EXPECT_FALSE(m_cell.GetFrameSize(0, 300, size)) << "no normalisation: element 300 is past the table";
    EXPECT_FALSE(m_cell.GetFrameSize(40, 0, size));
    EXPECT_EQ(m_cell.GetFrameHeader(2, 299)->nWidth, 299 % 5 + 1);
    EXPECT_EQ(m_cell.GetResHeader()[2].nFrames, 300);

    CVidCell empty;
    pt = CPoint(9, 9);
    EXPECT_FALSE(empty.GetCurrentCenterPoint(pt));
    EXPECT_EQ(std::make_pair(pt.x, pt.y), std::make_pair(0, 0));

    Bytes bad = {'B', 'A', 'M', ' ', 'V', '9', ' ', ' '};
    CCellTestRes refused;
    refused.SetData(bad.data(), uint32_t(bad.size()), -1, true);
    empty.m_cResCell.m_pRes = &refused;
    pt = CPoint(9, 9);
    EXPECT_FALSE(empty.GetCurrentCenterPoint(pt));
    EXPECT_EQ(pt.x, 9) << "a resource that cannot be demanded leaves the output alone";
}

TEST_F(CellTest, RealizesAndRendersToPixels)
{
    CVidMode mode;
    g_pVidMode = &mode;
    m_cell.SequenceSet(0);
    m_cell.FrameSet(1); // 2 x 1 pixels of index 11, centre (1, -1)
    m_cell.RealizePalette(0);
    EXPECT_EQ(g_drawPalette[11], 0xFF102030u);

    uint32_t pixels[4 * 3] = {};
    ASSERT_TRUE(m_cell.RenderToPixels(pixels, 16, 2, 0, CRect(0, 0, 4, 3), 0, CPoint(0, 0)));
    EXPECT_EQ(m_cell.m_pFrame, nullptr) << "the cached frame goes after the draw";
    EXPECT_EQ(pixels[4 * 1 + 1], 0xFF102030u);
    EXPECT_EQ(pixels[4 * 1 + 2], 0xFF102030u);
    EXPECT_EQ(pixels[4 * 1 + 3], 0u);

    // A palette set from outside stays; null entries go back to the resource's.
    uint8_t own[256 * 4] = {};
    own[11 * 4] = 0x77;
    m_cell.SetPalette(own, 256, 0);
    m_cell.RealizePalette(0);
    EXPECT_EQ(g_drawPalette[11], 0xFF770000u);
    m_cell.SetPalette(nullptr, 0, 0);
    EXPECT_FALSE(m_cell.m_bPaletteSet);
    m_cell.RealizePalette(0);
    EXPECT_EQ(g_drawPalette[11], 0xFF102030u);

    CRect r;
    m_cell.GetFrameRect(10, 10, CRect(0, 0, 100, 100), r, false);
    EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}), std::vector<int32_t>({9, 11, 11, 12}));
    m_cell.GetFrameRect(10, 10, CRect(0, 0, 20, 20), r, true);
    EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}), std::vector<int32_t>({9, 11, 20, 20}));
    g_pVidMode = nullptr;
}
