// Labels built from panel-file records, drawn on the real context: where
// the flags put the text, the colour of flag 1, and the hover flag a label
// drops.
#include <gtest/gtest.h>

#include <algorithm>

#include "control_files.h"
#include "ui_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;


// A label that notes the hover calls it gets.
class CNotingLabel : public CUIControlLabel {
public:
    CNotingLabel(CUIPanel* pPanel, const CUIControlRecord& record, int& nCalls)
        : CUIControlLabel(pPanel, record), m_nCalls(nCalls) {}
    void ActivateToolTip(bool bOver) override
    {
        ++m_nCalls;
        CUIControlLabel::ActivateToolTip(bOver);
    }

private:
    int& m_nCalls;
};

}  // namespace

class LabelTest : public UITest {
protected:
    void WriteExtraFiles() override
    {
        WriteOverride("GTFONT.fnt", uitest::Text(uitest::BoxFont()));
        WriteOverride("GTFONT.bmp", uitest::Text(uitest::BoxFontPage()));
        m_dir.WriteFile("install/dialog.tlk", uitest::Text(uitest::TalkTable()));
    }
    // The record's bytes, kept while its label lives.
    CUIControlRecord Record(const chu_writer::Control& control)
    {
        m_file = chu_writer::Write({{9, 0, 0, 9, 9, "", 0, {control}}});
        return CUIControlRecord{m_file.data() + (m_file[48] | m_file[49] << 8), CUIControlLabel::kRecordSize};
    }
    CUIPanel* Panel()
    {
        if (m_pPanel == nullptr) {
            m_pPanel = new CUIPanel(&Manager(), 9, CPoint(0, 0), CSize(256, 100));
            Manager().AddPanel(m_pPanel);
        }
        return m_pPanel;
    }
    std::vector<uint32_t> Draw(CUIControlLabel& label)
    {
        DrawClear();
        label.SetClipRect(CRect(0, 0, 256, 256));
        EXPECT_TRUE(label.Render(true));
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
    CUIPanel* m_pPanel = nullptr;
    chu_writer::Bytes m_file;
};

// "a" (a 4 x 6 box) in a 40 x 20 label at (10, 10).
TEST_F(LabelTest, LabelAlignPlacesTheTextByTheFlagsPrecedence)
{
    const uitest::CScopedWindow window;  // no scaling of the font
    enum { kLeft, kCentre, kRight, kTop, kMiddle, kBottom };
    struct Case {
        uint16_t nFlags;
        int nHorizontal, nVertical;
    };
    const Case cases[] = {
        {0, kCentre, kMiddle},          {8 | 16, kRight, kMiddle},  {4 | 8, kCentre, kMiddle},
        {8, kLeft, kMiddle},            {4 | 16, kCentre, kMiddle}, {16 | 32, kRight, kTop},
        {8 | 128, kLeft, kBottom},      {32 | 128, kCentre, kBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFlags);
        CUIControlLabel label(Panel(), Record(chu_writer::Label(1, 10, 10, 40, 20, 1, "GTFONT", 0, c.nFlags)));
        EXPECT_STREQ(label.GetText(), "a");
        EXPECT_EQ(label.GetFlags() & 0x100, 0x100);
        EXPECT_EQ((label.GetFlags() & 4) != 0, (c.nFlags & (8 | 16)) == 0 || (c.nFlags & 4) != 0);
        const CRect r = uitest::Extent(Draw(label), kWhite);
        ASSERT_LE(r.left, r.right) << "nothing drawn";
        EXPECT_EQ(r.Width(), 3) << "one 4-pixel box";
        const int32_t nMidX = (r.left + r.right) / 2, nMidY = (r.top + r.bottom) / 2;
        switch (c.nHorizontal) {
        case kLeft: EXPECT_LE(r.left, 11); break;
        case kRight: EXPECT_GE(r.right, 47); break;
        default: EXPECT_NEAR(nMidX, 30, 2); break;
        }
        switch (c.nVertical) {
        case kTop: EXPECT_LE(r.top, 12); break;
        case kBottom: EXPECT_GE(r.bottom, 25); break;
        default: EXPECT_NEAR(nMidY, 20, 3); break;
        }
        EXPECT_GE(r.left, 10);
        EXPECT_LE(r.right, 49);
    }
}

TEST_F(LabelTest, LabelColourComesWithFlagOneOnly)
{
    const uitest::CScopedWindow window;  // no scaling of the font
    // With flag 1 the record's colour is the text's, and SetColor changes it
    // and redraws; the same colour again is no change.
    CUIControlLabel coloured(Panel(), Record(chu_writer::Label(1, 10, 10, 40, 20, 2, "GTFONT", uitest::kGreen, 1 | 8)));
    EXPECT_STREQ(coloured.GetText(), "aaa");
    EXPECT_EQ(coloured.GetColor(), uitest::kGreen);
    CRect r = uitest::Extent(Draw(coloured), uitest::kGreen);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.Width(), 13) << "three boxes advancing 5";
    EXPECT_FALSE(coloured.NeedRender());
    coloured.SetColor(kWhite);
    EXPECT_TRUE(coloured.NeedRender());
    EXPECT_EQ(uitest::Extent(Draw(coloured), kWhite).left, 10);
    const int32_t nInvalidated = coloured.GetInvalidateCount();
    coloured.SetColor(kWhite);
    EXPECT_EQ(coloured.GetInvalidateCount(), nInvalidated);

    // Without flag 1 the record's colour is not read and SetColor does
    // nothing: the font's own colour stays.
    CUIControlLabel plain(Panel(), Record(chu_writer::Label(2, 10, 10, 40, 20, 1, "GTFONT", uitest::kGreen, 8)));
    EXPECT_EQ(plain.GetColor(), kWhite);
    plain.SetColor(uitest::kGreen);
    EXPECT_EQ(plain.GetColor(), kWhite);
    EXPECT_EQ(plain.GetInvalidateCount(), 0);
    r = uitest::Extent(Draw(plain), uitest::kGreen);
    EXPECT_GT(r.left, r.right) << "no green";

    // SetText leaves the redraw to the caller.
    plain.SetText(CString("aa"));
    EXPECT_FALSE(plain.NeedRender());
    EXPECT_EQ(uitest::Extent(Draw(plain), kWhite).Width(), 8);

    // The record made in memory is the panel file's record.
    CResRef font;
    font = "GTFONT";
    const CUIControlLabel::CRecordBytes made =
        CUIControlLabel::MakeRecord(2, CPoint(10, 10), CSize(40, 20), 1, font, 8, uitest::kGreen);
    const CUIControlRecord file = Record(chu_writer::Label(2, 10, 10, 40, 20, 1, "GTFONT", uitest::kGreen, 8));
    EXPECT_TRUE(std::equal(made.m_abData, made.m_abData + CUIControlLabel::kRecordSize, file.m_pData));
}

// The record's hover flag reaches the panel, but the label itself never
// gets the per-tick hover call.
TEST_F(LabelTest, LabelColourLabelWithTheHoverFlagGetsNoToolTipCall)
{
    int nCalls = 0;
    CUIPanel* pPanel = Panel();
    auto* pLabel = new CNotingLabel(pPanel, Record(chu_writer::Label(1, 10, 10, 40, 20, 0, "GTFONT", 0, 0, 0x100)),
                                    nCalls);
    pPanel->AddControl(pLabel);
    EXPECT_TRUE(pPanel->GetHasHoverToolTips());
    EXPECT_FALSE(pLabel->GetHasHoverToolTip());
    Pointer(200, 80);
    for (int i = 0; i < 3; ++i)
        Manager().TimerUpdate();
    EXPECT_EQ(nCalls, 0);
}
