#pragma once

// The world screen over "OSTAR1" with the message window in all its sizes,
// the action bar's ground-items toggle and the ground-items bar:
//   panel 4 (500, 100) 300 x 150: size button 2 at (0, 0), text area 3 at
//     (0, 20) 300 x 130 (owning the lines);
//   panels 7 and 18 (500, 560) 300 x 100: size button 0, text area 1 at
//     (0, 20) 300 x 80, picture button 4 at (250, 0) 40 x 20 (panel 7),
//     chat box 3 at (60, 0) (panel 18);
//   panels 12 and 22 (500, 300) 300 x 250: size buttons 0 and 3 (30, 0),
//     text area 1 at (0, 20) 300 x 230, chat box 4 at (60, 0) (panel 22);
//   panel 13 (100, 100) 300 x 150 and 14 (100, 300) 300 x 200: size button
//     0, text area 1 at (0, 20) 300 x 60; panel 13's second text area 3 at
//     (0, 90) (panel 14 gets its own in the tests that need one);
//   panel 3 (700, 700) 100 x 40: the ground-items toggle 63 at (0, 0);
//   panel 32 (0, 680) 620 x 60: buttons 1-12, 40 x 40 at (10 + 50 (n - 1), 10).
// Size buttons show "OSTSIZE" (20 x 10, frame 0 unpressed, 1 pressed); the
// ground buttons "OSTGRND" (40 x 40). Text areas write with a box font
// ("OSTBOX": 4 x 6 boxes, lines 10 high) in kTextBlue. Strref n of the talk
// table reads "T<n>" (up to 18000).

#include <string>
#include <vector>

#include "resource/tlk_writer.h"
#include "ui/side_columns_fixture.h"
#include "ui/text_display_fixture.h"
#include "ui/UIControlTextDisplay.h"

namespace message_window {

constexpr uint32_t kTextBlue = textdisplaytest::kTextBlue;
constexpr int32_t kLastStrref = 18000;

inline chu_writer::Control Text(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h)
{
    chu_writer::Control c = textdisplaytest::TextArea(nId, x, y, w, h, 0xFFFFFFFF, "OSTBOX");
    chu_writer::PutName(c, 14, "OSTBOX");
    return c;
}

inline std::string Panels()
{
    using namespace chu_writer;
    auto W = [](uint32_t nId, int16_t x, int16_t y, uint16_t w, uint16_t h) {
        return Window{nId, x, y, w, h, "", 0, {}};
    };
    auto Size = [](uint32_t nId, uint16_t x) { return Button(nId, x, 0, 20, 10, "OSTSIZE", 0, 1); };
    Window tall = W(4, 500, 100, 300, 150);
    tall.controls = {Size(2, 0), Text(3, 0, 20, 300, 130)};
    Window small = W(7, 500, 560, 300, 100);
    small.controls = {Size(0, 0), Text(1, 0, 20, 300, 80), Button(4, 250, 0, 40, 20, "", 0, 1)};
    Window smallChat = W(18, 500, 560, 300, 100);
    smallChat.controls = {Size(0, 0), Text(1, 0, 20, 300, 80), Edit(3, 60, 0, 100, 16, "NOFONT", "")};
    Window large = W(12, 500, 300, 300, 250);
    large.controls = {Size(0, 0), Size(3, 30), Text(1, 0, 20, 300, 230)};
    Window largeChat = W(22, 500, 300, 300, 250);
    largeChat.controls = {Size(0, 0), Size(3, 30), Text(1, 0, 20, 300, 230), Edit(4, 60, 0, 100, 16, "NOFONT", "")};
    Window dialogA = W(13, 100, 100, 300, 150);
    dialogA.controls = {Size(0, 0), Text(1, 0, 20, 300, 60), Text(3, 0, 90, 300, 60)};
    Window dialogB = W(14, 100, 300, 300, 200);
    dialogB.controls = {Size(0, 0), Text(1, 0, 20, 300, 60)};
    Window bar = W(3, 700, 700, 100, 40);
    bar.controls = {Button(63, 0, 0, 20, 10, "OSTSIZE", 0, 1)};
    Window ground = W(32, 0, 680, 620, 60);
    for (uint32_t n = 1; n <= 12; n++)
        ground.controls.push_back(Button(n, uint16_t(10 + 50 * (n - 1)), 10, 40, 40, "OSTGRND", 0, 1));
    const Bytes chu = Write({W(0, 0, 0, 40, 200), W(1, 984, 0, 40, 200), W(2, 0, 0, 1024, 768), bar, tall, small,
                             large, dialogA, dialogB, smallChat, largeChat, ground});
    return std::string(chu.begin(), chu.end());
}

class MessageWindowTest : public side_columns::SideColumnsTest {
protected:
    std::string PanelFile() override
    {
        const Bytes size = buttontest::SolidCell({{20, 10}, {20, 10}, {20, 10}, {20, 10}});
        WriteOverride("OSTSIZE.bam", std::string(size.begin(), size.end()));
        const Bytes ground = buttontest::SolidCell({{40, 40}, {40, 40}, {40, 40}, {40, 40}});
        WriteOverride("OSTGRND.bam", std::string(ground.begin(), ground.end()));
        WriteOverride("OSTBOX.fnt", uitest::Text(textdisplaytest::BoxFont(8, 2)));
        WriteOverride("OSTBOX.bmp", uitest::Text(uitest::BoxFontPage()));
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i <= kLastStrref; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        const tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        WriteFiles();
        return Panels();
    }
    // A suite's own resources, written before the application starts.
    virtual void WriteFiles() {}
    void TearDown() override
    {
        if (m_pApp != nullptr && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        SideColumnsTest::TearDown();
    }
    void OpenSession()
    {
        const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0, kNames);
    }
    CUIControlTextDisplay* TextOf(uint32_t nPanel, uint32_t nControl = 1)
    {
        return Control<CUIControlTextDisplay>(nPanel, nControl);
    }
    // A control's top left on screen.
    CPoint At(uint32_t nPanel, uint32_t nControl)
    {
        const CRect r = Panel(nPanel)->GetControl(nControl)->GetScreenRect();
        return CPoint(r.left, r.top);
    }
    // A click as many frames after the last as a player's: never a double click.
    void ClickApart(int32_t x, int32_t y)
    {
        for (int nRecord = 0; nRecord < 3; nRecord++)
            m_pApp->GetMouseButton(nRecord).m_nDoubleClickCount = m_pApp->GetDoubleClickWindow();
        Click(x, y);
    }
    void ClickControl(uint32_t nPanel, uint32_t nControl)
    {
        const CPoint pt = At(nPanel, nControl);
        ClickApart(pt.x + 2, pt.y + 2);
    }
    // Pixels of that colour inside a control's rectangle on screen.
    int32_t CountIn(const std::vector<uint32_t>& px, uint32_t nPanel, uint32_t nControl, uint32_t rgb)
    {
        const CRect r = Panel(nPanel)->GetControl(nControl)->GetScreenRect();
        int32_t n = 0;
        for (int32_t y = r.top; y < r.bottom; y++)
            for (int32_t x = r.left; x < r.right; x++)
                n += side_columns::SideColumnsTest::At(px, x, y) == rgb ? 1 : 0;
        return n;
    }
    using side_columns::SideColumnsTest::At;
};

}  // namespace message_window
