#pragma once

// The text display's installation: "GUITEST" rewritten with a text area,
// its scroll bar, and two box fonts.
//
// "GUITEST":
//   window 0: panel 0 at (0, 0), 200 x 150, mosaic GTBACK0 (red);
//             text area 12 at (60, 20) 100 x 100: text font GTTEXT, name
//             font GTNAME, text colour kTextBlue, name colour kNameGreen,
//             background 0, scroll bar 13; scroll bar 13 at (180, 20)
//             10 x 100 (GTBAR: arrows 20 high, thumb 10, travel 50)
//             scrolling 12.
//
// GTTEXT: line height 10; every printable character but the blank a 4 x 6
// white box, all advancing 5. GTNAME: the same glyphs on a line 30 high.

#include <memory>
#include <string>
#include <vector>

#include "button_fixture.h"
#include "control_files.h"
#include "video/fnt_writer.h"

namespace textdisplaytest {

constexpr uint32_t kNameGreen = 0x00FF00;  // colour words as the pixels read back
constexpr uint32_t kTextBlue = 0xFF0000;
constexpr int32_t kFontHeight = 10;

inline Bytes BoxFont(float fAbove, float fBelow)
{
    Fnt fnt;
    fnt.sizes.push_back({fAbove, fBelow, {}});
    FntGlyph box;
    box.fAdvance = 5;
    box.nWidth = 4;
    box.nHeight = 6;
    FntGlyph blank;
    blank.fAdvance = 5;
    AddFntGlyph(fnt, ' ', blank);
    for (int32_t c = 33; c < 127; ++c)
        AddFntGlyph(fnt, c, box);
    return WriteFnt(fnt);
}

// Text area (type 5, 46 bytes) with both fonts, colours and its bar.
inline chu_writer::Control TextArea(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                                    uint32_t nScrollBar, const std::string& nameFont = "GTNAME",
                                    uint32_t rgbBackground = 0)
{
    chu_writer::Control c = chu_writer::Header(nId, x, y, w, h, 5, 46);
    chu_writer::PutName(c, 14, "GTTEXT");
    chu_writer::PutName(c, 22, nameFont);
    chu_writer::Put32(c, 30, kTextBlue);
    chu_writer::Put32(c, 34, kNameGreen);
    chu_writer::Put32(c, 38, rgbBackground);
    chu_writer::Put32(c, 42, nScrollBar);
    return c;
}

inline std::vector<chu_writer::Window> Windows()
{
    chu_writer::Window w0{0, 0, 0, 200, 150, "GTBACK0", 0, {}};
    w0.controls = {TextArea(12, 60, 20, 100, 100, 13), chu_writer::ScrollBar(13, 180, 20, 10, 100, "GTBAR", 12)};
    return {w0};
}

}  // namespace textdisplaytest

class TextDisplayFixture : public ButtonTest {
protected:
    void WriteExtraFiles() override
    {
        ButtonTest::WriteExtraFiles();
        WriteOverride("GUITEST.chu", uitest::AsText(chu_writer::Write(textdisplaytest::Windows())));
        WriteOverride("GTTEXT.fnt", uitest::Text(textdisplaytest::BoxFont(8, 2)));
        WriteOverride("GTTEXT.bmp", uitest::Text(uitest::BoxFontPage()));
        WriteOverride("GTNAME.fnt", uitest::Text(textdisplaytest::BoxFont(24, 6)));
        WriteOverride("GTNAME.bmp", uitest::Text(uitest::BoxFontPage()));
    }
    void TearDown() override
    {
        m_pWindow.reset();
        ButtonTest::TearDown();
    }
    // GUITEST on a 256 x 256 interface whose window has the same size, so
    // that the fonts measure in their own pixels.
    CUIManager& LoadText()
    {
        if (m_pWindow == nullptr)
            m_pWindow = std::make_unique<uitest::CScopedWindow>(256);
        CUIManager& manager = Load(256, 256);
        manager.GetPanel(0)->SetPosition(CPoint(0, 0));  // the interface's centre would move it
        return manager;
    }
    CUIControlTextDisplay* Text() { return dynamic_cast<CUIControlTextDisplay*>(Control(0, 12)); }
    CUIControlScrollBar* Bar() { return dynamic_cast<CUIControlScrollBar*>(Control(0, 13)); }
    // nEntries one-line entries "line N" in the area's colours, marker -1.
    void Fill(CUIControlTextDisplay* pText, int nEntries, bool bJump = false)
    {
        for (int i = 0; i < nEntries; i++)
            pText->DisplayStringDefaultColors(CString(), CString(("line " + std::to_string(i)).c_str()), -1, bJump);
    }
    // Manager updates: one smooth-scrolling step each.
    void Updates(int n)
    {
        for (int i = 0; i < n; i++)
            Manager().TimerUpdate();
    }

    std::unique_ptr<uitest::CScopedWindow> m_pWindow;
};
