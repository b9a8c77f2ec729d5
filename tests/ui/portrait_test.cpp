// Portraits drawn on the real context: the fit that never enlarges, the
// centring, the tone, and the two numbers of the digit cell against the
// bottom corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "control_files.h"
#include "resource/ResRef.h"
#include "ui/PortraitDrawing.h"
#include "ui_fixture.h"
#include "video/VidMode.h"

namespace {

// Digit d is (4 + d) x 8 pixels of grey 0x10 * (d + 1).
uint32_t DigitGrey(int d) { return uint32_t(0x10 * (d + 1)) * 0x010101u; }


bool Nothing(const std::vector<uint32_t>& px)
{
    return std::all_of(px.begin(), px.end(), [](uint32_t n) { return (n & 0xFFFFFF) == 0; });
}

// Inclusive extents, as Extent gives them.
CRect Box(int32_t x, int32_t y, int32_t w, int32_t h) { return CRect(x, y, x + w - 1, y + h - 1); }

}  // namespace

class PortraitTest : public UITest {
protected:
    void WriteExtraFiles() override
    {
        using uitest::SolidCell;
        // Frame 1 of sequence 0 is the portrait; frame 0 is never drawn.
        WriteOverride("GTPORT1.bam", uitest::Text(SolidCell({{1, 1, 2}, {169, 266, 1}}, {0, uitest::kGreen, 0xFFFFFF})));
        WriteOverride("GTPORT2.bam", uitest::Text(SolidCell({{1, 1, 2}, {20, 30, 1}}, {0, uitest::kGreen, 0xFFFFFF})));
        std::vector<uitest::CellFrame> digits;
        std::vector<uint32_t> palette{0};
        for (int d = 0; d < 10; ++d) {
            digits.push_back({uint16_t(4 + d), 8, uint8_t(d + 1)});
            palette.push_back(DigitGrey(d));
        }
        WriteOverride("NUMBER.bam", uitest::Text(SolidCell(digits, palette)));
    }
    void SetUp() override
    {
        UITest::SetUp();
        m_pWindow = std::make_unique<uitest::CScopedWindow>();
    }
    void TearDown() override
    {
        m_pWindow.reset();
        UITest::TearDown();
    }
    // The interface is 256 x 256; the window's size sets the interface scale.
    void Window(int32_t nSize) { m_pWindow = nullptr, m_pWindow = std::make_unique<uitest::CScopedWindow>(nSize); }
    std::unique_ptr<uitest::CScopedWindow> m_pWindow;
    std::vector<uint32_t> Draw(const char* pszName, uint32_t nTone, uint16_t nFirst, bool bForceFirst,
                               uint16_t nSecond, bool bForceSecond)
    {
        CResRef name;
        name = pszName;
        DrawClear();
        DrawPortrait(CPoint(kBounds.left, kBounds.top), CSize(0, 0), kBounds, name, nTone, nFirst, bForceFirst, nSecond,
                     bForceSecond);
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
    // 60 x 90 at (10, 10): 56 x 86 available.
    const CRect kBounds{10, 10, 70, 100};
};

TEST_F(PortraitTest, PortraitFitScalesDownKeepingProportionsAndCentres)
{
    // 169 x 266: by width 56 x 88, then by height 54 x 86, at (3, 2).
    EXPECT_EQ(uitest::Extent(Draw("GTPORT1", 0, 0, false, 0, false), uitest::kGreen), Box(13, 12, 54, 86));
    // 20 x 30 keeps its size, centred: ((56 - 20 + 4) / 2, (86 - 30 + 4) / 2).
    EXPECT_EQ(uitest::Extent(Draw("GTPORT2", 0, 0, false, 0, false), uitest::kGreen), Box(30, 40, 20, 30));

    // Tone 1 tints by 0xB4B4B4 and wins over tone 2.
    for (const uint32_t nTone : {1u, 3u}) {
        const std::vector<uint32_t> px = Draw("GTPORT2", nTone, 0, false, 0, false);
        const uint32_t n = px[size_t(50) * 256 + 40] & 0xFFFFFF;
        EXPECT_NEAR(int(n >> 8 & 0xFF), 0xB4, 2) << std::hex << n;
        EXPECT_EQ(n & 0xFF00FF, 0u) << std::hex << n;
    }
    EXPECT_NE(Draw("GTPORT2", 2, 0, false, 0, false)[size_t(50) * 256 + 40] & 0xFFFFFF, uitest::kGreen) << "toned";

    // An empty or missing portrait draws nothing, its numbers neither.
    EXPECT_TRUE(Nothing(Draw("NOPORT", 0, 123, true, 45, true)));
    EXPECT_TRUE(Nothing(Draw("", 0, 123, true, 45, true)));
}

// The numbers stand on the row 4 pixels above the bounds' bottom (96): the
// digits' rows 88 .. 95.
TEST_F(PortraitTest, PortraitNumbersRightToLeftAndLeftToRight)
{
    // 123 from the right edge less 4 (66): the 3 at 59 .. 65, the 2 before
    // it, then the 1; 45 from the left edge plus 4 (14).
    std::vector<uint32_t> px = Draw("GTPORT2", 0, 123, false, 45, false);
    EXPECT_EQ(uitest::Extent(px, DigitGrey(3)), Box(59, 88, 7, 8));
    EXPECT_EQ(uitest::Extent(px, DigitGrey(2)), Box(53, 88, 6, 8));
    EXPECT_EQ(uitest::Extent(px, DigitGrey(1)), Box(48, 88, 5, 8));
    EXPECT_EQ(uitest::Extent(px, DigitGrey(4)), Box(14, 88, 8, 8));
    EXPECT_EQ(uitest::Extent(px, DigitGrey(5)), Box(22, 88, 9, 8));
    EXPECT_EQ(uitest::Extent(px, uitest::kGreen), Box(30, 40, 20, 30)) << "the portrait under them";

    // 0 unforced draws nothing; forced, one 0 (and 0 on the left likewise).
    px = Draw("GTPORT2", 0, 0, false, 0, false);
    EXPECT_EQ(uitest::Extent(px, DigitGrey(0)).right, -1);
    px = Draw("GTPORT2", 0, 0, true, 0, false);
    EXPECT_EQ(uitest::Extent(px, DigitGrey(0)), Box(62, 88, 4, 8));
    px = Draw("GTPORT2", 0, 0, false, 0, true);
    EXPECT_EQ(uitest::Extent(px, DigitGrey(0)), Box(14, 88, 4, 8));

    // A window twice the interface halves the digits (the scale to the
    // interface is smaller); the portrait keeps its size.
    Window(512);
    px = Draw("GTPORT2", 0, 3, false, 0, false);
    EXPECT_EQ(uitest::Extent(px, DigitGrey(3)), Box(63, 92, 3, 4));
    EXPECT_EQ(uitest::Extent(px, uitest::kGreen), Box(30, 40, 20, 30));
}
