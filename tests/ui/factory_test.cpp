// The control factory over panel files of the screens' names: which class
// and argument each record resolves to, the conditional and inactive rows,
// the generic classes by type, the hot spots and the number display.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Options.h"
#include "resource/GameResources.h"
#include "button_fixture.h"
#include "game/sdl_log_lines.h"
#include "ui/UIControlFactory.h"
#include "ui/UIControlHotspot.h"
#include "ui/UIControlNumberDisplay.h"
#include "ui/UIControlScreenButtons.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIControlEdit.h"
#include "video/VidMode.h"

namespace factorytest {

using ChuControl = chu_writer::Control;
using chu_writer::Window;

constexpr const char* kGeneric = "";
constexpr const char* kNothing = nullptr;

ChuControl RecordOf(uint32_t nId, uint16_t nTypeWord)
{
    using namespace chu_writer;
    switch (nTypeWord & 0xFF) {
    case 0:
        return Button(nId, 0, 0, 20, 10, "GTBUTTON", 0, 1, uint16_t(nTypeWord & 0x100));
    case 2:
        return Slider(nId, 0, 0, 20, 10, "NOMOS", "NOCELL", 1);
    case 3:
        return Edit(nId, 0, 0, 20, 10, "NOFONT", "");
    case 4:
        return Header(nId, 0, 0, 20, 10, 4, 106);  // a text editor's bytes
    case 5:
        return TextArea(nId, 0, 0, 20, 10, "NOFONT");
    case 6:
        return Label(nId, 0, 0, 20, 10, 0, "NOFONT");
    case 7:
        return ScrollBar(nId, 0, 0, 20, 10, "NOCELL", 0xFFFF);
    default:
        return Header(nId, 0, 0, 20, 10, nTypeWord, 14);
    }
}

}  // namespace factorytest

using namespace factorytest;

class FactoryTest : public ButtonTest {
protected:
    // Loads panel-file bytes under that name (kept as given, so a
    // lower-case name stays lower case).
    CUIManager& LoadNamed(const std::string& name, const std::vector<Window>& windows)
    {
        Manager().UnloadPanels();
        g_draw.nUIWidth = 256, g_draw.nUIHeight = 256;
        Bytes bytes = chu_writer::Write(windows);
        m_files.emplace_back(static_cast<CResCHU*>(CreateGameResObject(RES_TYPE_CHU)));
        m_files.back()->SetData(bytes.data(), uint32_t(bytes.size()), -1, true);
        uint8_t abName[8] = {};
        std::copy(name.begin(), name.end(), abName);
        CResRef resRef;
        resRef.CopyResRef(abName);
        Manager().LoadScreen(&m_screen, resRef, *m_files.back());
        return Manager();
    }
    // The loaded screen shown in a 256 x 256 window, for real presses and
    // read-back frames.
    void Show()
    {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_pApp->SelectEngine(&m_screen);
        if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
            pVidMode->SetWindowSize(256, 256);
        Pump({sdl_events::Exposed()});
    }
    CScreenControlChoice Choose(uint32_t nPanel, const ChuControl& c)
    {
        return ChooseScreenControl(Manager().GetPanel(nPanel), Record(c));
    }
    std::vector<std::unique_ptr<CResCHU>> m_files;
    static std::string Name(const char* psz) { return psz == nullptr ? "(nothing)" : *psz == 0 ? "(generic)" : psz; }
};

// One case per rule and branch: the class and argument each record resolves
// to on a screen's panel file, and whether the panel then holds a control.
TEST_F(FactoryTest, FactoryScreenRows)
{
    struct Case {
        const char* pszScreen;
        uint32_t nPanel, nId;
        uint16_t nType;
        const char* pszClass;
        int32_t nArgument;
        bool bBuilt;
    };
    const Case cases[] = {
        // The label rule holds on a screen without a branch; nothing else does.
        {"GUINONE", 0, 0xFFFFFFF, 6, "CUIControlLabel", 0, true},
        {"GUINONE", 0, 0x10000000, 6, "CUIControlLabel", 0, true},
        {"GUINONE", 0, 3, 0, kNothing, 0, false},
        // The world screen's names over the whole name, in either case.
        {"GUIW16", 0, 9, 0, "CUIControlButtonWorldClock", 0, true},
        {"guiw16", 0, 9, 0, "CUIControlButtonWorldClock", 0, true},
        {"GUIW2", 0, 9, 0, kNothing, 0, false},
        {"GUIW200", 0, 9, 0, kNothing, 0, false},
        {"GUIW", 0, 10, 0, "CUIControlButtonToggleWorldP0C13", 1, true},
        {"GUIW", 0, 40, 0, kGeneric, 0, true},
        {"GUIW", 1, 8, 0, "CUIControlButtonToggleWorldP0C13", 0, true},
        {"GUIW", 2, 0, 0, kNothing, 0, false},
        {"GUIW", 7, 1, 5, "CUIControlTextDisplayWorldMessages", 0, true},
        {"GUIW", 29, 1, 5, "CUIControlTextDisplayWorldMessages", 0, true},
        {"GUIW", 22, 4, 3, "CUIControlEditMultiPlayer", 0, true},
        {"GUIW", 12, 4, 3, kGeneric, 0, true},
        {"GUIW", 32, 0, 0, "CUIControlButtonToggleWorldP32C1", 0, true},
        {"GUIW", 32, 77, 6, "CUIControlButtonToggleWorldP32C1", 0, true},
        {"GUIW", 33, 5, 0, kNothing, 0, false},
        {"GUIW", 8, 54, 0, "CUIControlButtonWorldP8C54", 0, true},
        // "START": nothing on panel 0's others, generic on panel 1's.
        {"START", 0, 8, 0, kNothing, 0, false},
        {"START", 1, 5, 0, kGeneric, 0, true},
        {"START", 1, 6, 1, kGeneric, 0, false},  // types 1 and 4 have no generic class
        {"START", 1, 7, 4, kGeneric, 0, false},
        {"START", 1, 9, 0x100, kGeneric, 0, true},  // the hover flag keeps the button
        {"START", 1, 10, 0x105, kGeneric, 0, true},
        // Type 4 with a row gets its class.
        {"GUIMAP", 5, 1, 4, "CUIControlTextEditorScrolled", 0, true},
        {"GUIMAP", 5, 12, 7, "CUIControlScrollBarTextEditor", 0, true},
        {"GUIMAP", 2, 200, 0, "CUIControlButtonMapP2C3", 0, true},
        {"GUIREC", 23, 4, 4, "CUIControlTextEditorScrolled", 0, true},
        // Places the table leaves to the class names; an explicit row keeps its place.
        {"GUISTORE", 2, 2, 0, "CUIControlButtonStoreP2C2", 0, true},
        {"GUISTORE", 2, 51, 0, "CUIControlButtonHotspotStoreP2C51", 0, true},
        {"GUICG", 25, 23, 7, "CUIControlScrollBarCharGenP25C23", 0, true},
        {"GUICG", 25, 24, 0, "CUIControlButtonCharGenP25C2", 0, true},
        {"GUICG", 25, 26, 0, kGeneric, 0, true},
        {"GUIMG", 6, 4, 5, "CUIControlTextDisplayWizSpellP6C4", 0, true},
        {"GUIPARTY", 1, 1, 0, "CUIControlButtonPartyP1C1", 0, true},
        {"GUIREC", 2, 2, 0, "CUIControlButtonRecordP2C2", 0, true},
        // Shared side panels, and a branch whose panels the table leaves open.
        {"GUITEST", 0, 9, 0, "CUIControlButtonWorldP0C13", 0, true},
        {"GUITEST", 5, 1, 0, kNothing, 0, false},
        {"GUIINV", 1, 2, 0, "CUIControlButtonInventoryP1", 0, true},
        {"GUIINV", 40, 2, 0, kGeneric, 0, true},
        {"GUIJRNL", 4, 2, 0, kNothing, 0, false},
        {"GUIOPT", 6, 16, 0, "CUIControlButtonHotspotOptionsP6C15", 0, true},
        {"GUIOPT", 11, 1, 0, kNothing, 0, false},
        {"GUIMP", 2, 17, 0, kNothing, 0, false},
        {"GUISTORE", 6, 45, 0, "CUIControlButtonHotspotStoreP2C51", 0, true},
        {"GUISTORE", 2, 44, 1, "CUIControlButtonWorldP8C54", 0, false},  // too short for the class
        {"GUIMG", 8, 2, 0, "CUIControlButtonWizSpellP2C2", 0, true},
        {"GUIMG", 9, 2, 0, kNothing, 0, false},
        {"GUICHAP", 55, 4, 0, "CUIControlButtonToggleChapterP50C4", 0, true},
        {"GUICHAP", 64, 4, 0, kNothing, 0, false},
    };
    std::map<std::string, std::map<uint32_t, std::vector<ChuControl>>> files;
    for (const Case& c : cases)
        files[c.pszScreen][c.nPanel].push_back(RecordOf(c.nId, c.nType));
    for (const auto& [screen, panels] : files) {
        std::vector<Window> windows;
        for (const auto& [nPanel, controls] : panels)
            windows.push_back(Window{nPanel, 0, 0, 100, 100, "", 0, controls});
        CUIManager& manager = LoadNamed(screen, windows);
        ASSERT_TRUE(manager.IsLoaded()) << screen;
        for (const Case& c : cases) {
            if (screen != c.pszScreen)
                continue;
            const std::string where = screen + " " + std::to_string(c.nPanel) + ":" + std::to_string(c.nId);
            const CScreenControlChoice choice = Choose(c.nPanel, RecordOf(c.nId, c.nType));
            EXPECT_EQ(Name(choice.pszClass), Name(c.pszClass)) << where;
            EXPECT_EQ(choice.nArgument, c.nArgument) << where;
            EXPECT_EQ(manager.GetPanel(c.nPanel)->GetControl(c.nId) != nullptr, c.bBuilt) << where;
        }
    }
}

// "Fake Touch UI" and the portrait list decide their rows when the file
// loads; the inactive rows build their control and switch it off.
TEST_F(FactoryTest, FactoryConditions)
{
    const auto built = [this](const char* pszScreen, uint32_t nPanel, uint32_t nId) {
        LoadNamed(pszScreen, {Window{nPanel, 0, 0, 100, 100, "", 0, {RecordOf(nId, 0)}}});
        return Manager().GetPanel(nPanel)->GetControl(nId);
    };
    struct Case {
        const char* pszScreen;
        uint32_t nPanel, nId;
        bool bWithTouch;  // built with "Fake Touch UI" on, else with it off
    };
    const Case cases[] = {{"START", 7, 4, false}, {"START", 11, 5, false}, {"GUIW", 1, 9, true}, {"GUIW", 1, 10, true}};
    for (const char* pszTouch : {"1", "0"}) {
        WriteOption("Program Options", "Fake Touch UI", pszTouch, false);
        const bool bTouch = *pszTouch == '1';
        for (const Case& c : cases)
            EXPECT_EQ(built(c.pszScreen, c.nPanel, c.nId) != nullptr, c.bWithTouch == bTouch)
                << c.pszScreen << " " << c.nPanel << ":" << c.nId << " touch " << pszTouch;
    }

    // The record screen's portrait choice: touch off and a portrait listed.
    EXPECT_EQ(built("GUIREC", 18, 5), nullptr) << "no portraits";
    WriteHome("portraits/OSTAR1.bmp", "BM");
    EXPECT_NE(built("GUIREC", 18, 5), nullptr);
    EXPECT_NE(built("GUICG", 11, 6), nullptr);
    WriteOption("Program Options", "Fake Touch UI", "1", false);
    EXPECT_EQ(built("GUIREC", 18, 5), nullptr) << "touch on";
    WriteOption("Program Options", "Fake Touch UI", "0", false);

    // Inactive, and inactive but drawn.
    struct Inactive {
        const char* pszScreen;
        uint32_t nPanel, nId;
        bool bRendered;
    };
    for (const Inactive& c : {Inactive{"GUICG", 12, 14, false}, Inactive{"GUIHELP", 4, 1, false},
                              Inactive{"GUIHELP", 3, 1, true}}) {
        CUIControlBase* pControl = built(c.pszScreen, c.nPanel, c.nId);
        ASSERT_NE(pControl, nullptr) << c.pszScreen;
        EXPECT_FALSE(pControl->IsActive()) << c.pszScreen << " " << c.nPanel;
        EXPECT_EQ(pControl->IsInactiveRender(), c.bRendered) << c.pszScreen << " " << c.nPanel;
    }
    EXPECT_NE(dynamic_cast<CUIControlButtonHelpP3C1*>(built("GUIHELP", 3, 15)), nullptr);
    EXPECT_TRUE(built("GUIHELP", 3, 16)->IsActive()) << "the clock beside them";
}

// The generic classes by type, on a panel whose other controls are generic.
TEST_F(FactoryTest, FactoryGeneric)
{
    std::vector<ChuControl> controls;
    for (uint16_t nType : {0, 1, 2, 3, 4, 5, 6, 7, 8, 0x100, 0x106})
        controls.push_back(RecordOf(20 + nType % 0x100 + (nType >> 8) * 10, nType));
    CUIManager& manager = LoadNamed("START", {Window{1, 0, 0, 100, 100, "", 0, controls}});
    CUIPanel* pPanel = manager.GetPanel(1);
    EXPECT_EQ(dynamic_cast<CUIControlButton*>(pPanel->GetControl(20))->GetClickFlags(), CUIControlButton::kClickLeft);
    EXPECT_EQ(pPanel->GetControl(21), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlSlider*>(pPanel->GetControl(22)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlEdit*>(pPanel->GetControl(23)), nullptr);
    EXPECT_EQ(pPanel->GetControl(24), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(25)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlLabel*>(pPanel->GetControl(26)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(27)), nullptr);
    EXPECT_EQ(pPanel->GetControl(28), nullptr);
    auto* pHover = dynamic_cast<CUIControlButton*>(pPanel->GetControl(30));
    ASSERT_NE(pHover, nullptr) << "a hover-flagged button keeps its class";
    EXPECT_TRUE(pHover->GetHasHoverToolTip());
    EXPECT_NE(dynamic_cast<CUIControlLabel*>(pPanel->GetControl(36)), nullptr);

    // A row whose class is not built stands in as the generic class of the
    // record's type and names the class once (no other test meets it).
    CLogLines log;
    for (int nLoad = 0; nLoad < 2; ++nLoad) {
        LoadNamed("GUISAVE", {Window{0, 0, 0, 100, 100, "", 0, {RecordOf(34, 0), RecordOf(34, 6)}}});
        EXPECT_NE(dynamic_cast<CUIControlButton*>(Manager().GetPanel(0)->GetControl(34)), nullptr);
        EXPECT_EQ(Manager().GetPanel(0)->GetControls().GetCount(), 2) << "the label's record a label";
    }
    const std::string& text = log.Text();
    const size_t nAt = text.find("CUIControlButtonSaveCancel");
    EXPECT_NE(nAt, std::string::npos) << text;
    EXPECT_EQ(text.find("CUIControlButtonSaveCancel", nAt + 1), std::string::npos) << "once: " << text;
}

namespace factorytest {

// A hot spot that counts what reaches its slot.
class CCountingHotspot : public CUIControlButtonHotspot {
public:
    using CUIControlButtonHotspot::CUIControlButtonHotspot;
    void OnHotspot(const CPoint& pt) override { m_points.push_back(pt); }
    std::vector<CPoint> m_points;
};

}  // namespace factorytest

using namespace factorytest;

// A hot spot over a button: it acts on the press, and the button under it
// still takes the press, its capture and its sound.
TEST_F(FactoryTest, HotspotPressReachesTheButtonBeneath)
{
    const ChuControl button = buttontest::TestButton(10, 10, 10);
    const ChuControl spot = chu_writer::Button(64, 5, 5, 40, 30, "GTBUTTON");
    CUIManager& manager = LoadNamed("GUIMP", {Window{1, 0, 0, 100, 100, "", 0, {button, spot}}});
    CUIPanel* pPanel = manager.GetPanel(1);
    ASSERT_NE(dynamic_cast<CUIControlButtonHotspot*>(pPanel->GetControl(64)), nullptr);
    EXPECT_FALSE(pPanel->GetControl(64)->Render(true)) << "a hot spot draws nothing";
    pPanel->RemoveControl(64);
    auto* pSpot = new CCountingHotspot(pPanel, Record(spot));
    pPanel->AddControl(pSpot);
    auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(10));
    ASSERT_NE(pButton, nullptr);
    Show();

    const CPoint at = pPanel->GetPosition();
    Pump({sdl_events::Button(SDL_MOUSEBUTTONDOWN, at.x + 15, at.y + 15)});
    ASSERT_EQ(pSpot->m_points.size(), 1u);
    EXPECT_EQ(pSpot->m_points[0], CPoint(15, 15)) << "in the panel's coordinates";
    EXPECT_EQ(manager.GetCapture(), pButton);
    EXPECT_TRUE(pButton->IsPressed());
    EXPECT_FALSE(pSpot->IsPressed());
    EXPECT_EQ(Playing(), 1) << "the button's sound alone";
    Pump({sdl_events::Button(SDL_MOUSEBUTTONUP, at.x + 15, at.y + 15)});
    EXPECT_FALSE(pButton->IsPressed());

    // Alone, the press passes through it to the panel; inactive, no slot.
    Pump({sdl_events::Button(SDL_MOUSEBUTTONDOWN, at.x + 42, at.y + 32), sdl_events::Button(SDL_MOUSEBUTTONUP, at.x + 42, at.y + 32)});
    EXPECT_EQ(pSpot->m_points.size(), 2u);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    pSpot->SetActive(false);
    EXPECT_FALSE(pSpot->OnLButtonDown(CPoint(15, 15)));
    EXPECT_EQ(pSpot->m_points.size(), 2u);
}

namespace factorytest {

// The digit fonts: in font f, glyph g (digits 0-9, 10 the separator) is a
// solid 3 x 5 frame (the separator 2 x 5) of its own colour.
constexpr const char* kFonts[] = {"NUMBER", "NUMBER2", "NUMBER3"};
constexpr int32_t kGlyphHeight = 5;

uint32_t GlyphColor(int f, int g) { return uint32_t(0x40 * (f + 1)) << 16 | uint32_t(0x10 + 0x10 * g) << 8 | 0x20; }
int32_t GlyphWidth(int g) { return g == 10 ? 2 : 3; }

Bytes DigitFont(int f)
{
    BamV1 bam;
    for (int g = 0; g <= 10; ++g) {
        BamFrame frame;
        frame.nWidth = uint16_t(GlyphWidth(g)), frame.nHeight = kGlyphHeight;
        frame.data = Bytes(size_t(frame.nWidth) * frame.nHeight, uint8_t(g + 1));
        bam.frames.push_back(frame);
        bam.lookup.push_back(uint16_t(g));
        bam.sequences.push_back(BamSequence{1, uint16_t(g)});
        bam.palette[g + 1] = GlyphColor(f, g) | 0xFF000000u;
    }
    return WriteBamV1(bam);
}

// What a row of the frame shows between x0 and x1: the font of its glyphs
// ("?" when they mix) and their text, '|' for the separator.
std::string ReadRow(const std::vector<uint32_t>& px, int32_t y, int32_t x0, int32_t x1)
{
    std::string text, font;
    for (int32_t x = x0; x < x1;) {
        const uint32_t c = px[size_t(y) * 256 + x] & 0xFFFFFF;
        int f = -1, g = -1;
        for (int nf = 0; nf < 3; ++nf)
            for (int ng = 0; ng <= 10; ++ng)
                if (GlyphColor(nf, ng) == c)
                    f = nf, g = ng;
        if (f < 0) {
            ++x;
            continue;
        }
        int32_t nRun = 0;
        while (x + nRun < x1 && (px[size_t(y) * 256 + x + nRun] & 0xFFFFFF) == c)
            ++nRun;
        text.append(size_t(nRun / GlyphWidth(g)), g == 10 ? '|' : char('0' + g));
        font = font.empty() || font == kFonts[f] ? kFonts[f] : "?";
        x += nRun;
    }
    return font + " " + text;
}

}  // namespace factorytest

using namespace factorytest;

class NumberDisplayTest : public FactoryTest {
protected:
    static constexpr int32_t kLeft = 10, kTop = 10, kWidth = 60, kHeight = 30;

    void WriteExtraFiles() override
    {
        FactoryTest::WriteExtraFiles();
        WriteOverride("GTNUM.bam", uitest::AsText(buttontest::SolidCell({{kWidth, kHeight}, {kWidth, kHeight}})));
        for (int f = 0; f < 3; ++f)
            WriteOverride(std::string(kFonts[f]) + ".bam", uitest::AsText(DigitFont(f)));
    }
    CUIControlButtonWorldP8C54& Display()
    {
        CUIManager& manager = LoadNamed(
            "GUIW", {Window{8, 0, 0, 100, 100, "", 0, {chu_writer::Button(54, kLeft, kTop, kWidth, kHeight, "GTNUM")}}});
        auto* pDisplay = dynamic_cast<CUIControlButtonWorldP8C54*>(manager.GetPanel(8)->GetControl(54));
        EXPECT_NE(pDisplay, nullptr);
        Show();
        return *pDisplay;
    }
    // The value's row and the limit's row, and a pixel of the background.
    struct CShown {
        std::string value, limit;
        uint32_t nBackground;
    };
    CShown Shown(CUIControlButtonWorldP8C54& display)
    {
        const CPoint at = display.GetPanel()->GetPosition();
        const int32_t x = at.x + kLeft, y = at.y + kTop;
        display.InvalidateRect();
        const std::vector<uint32_t> px = Frame();
        return CShown{ReadRow(px, y + 2 + 2, x, x + kWidth), ReadRow(px, y + kHeight - 2 - kGlyphHeight + 2, x, x + kWidth),
                      At(px, x + kWidth / 2, y + kHeight / 2)};
    }
};

// The value's font by the 80% rule, the limit always in "NUMBER", the
// digits read back from the drawn frame.
TEST_F(NumberDisplayTest, NumberDisplayFontsAndDigits)
{
    CUIControlButtonWorldP8C54& display = Display();
    EXPECT_EQ(display.GetClickFlags(), 0);
    struct Case {
        int32_t nValue, nLimit;
        const char* pszValue;
        const char* pszLimit;
    };
    const Case cases[] = {
        {80, 100, "NUMBER 80|", "NUMBER 100|"},  {81, 100, "NUMBER2 81|", "NUMBER 100|"},
        {100, 100, "NUMBER2 100|", "NUMBER 100|"}, {101, 100, "NUMBER3 101|", "NUMBER 100|"},
        {5000, 0, "NUMBER 5000|", "NUMBER 0|"},   {-42, 100, "NUMBER 42|", "NUMBER 100|"},
        {-7, -5, "NUMBER 7|", "NUMBER 5|"},  // -7 <= -4
    };
    for (const Case& c : cases) {
        display.SetValues(c.nValue, c.nLimit);
        const CShown shown = Shown(display);
        EXPECT_EQ(shown.value, c.pszValue) << c.nValue << " of " << c.nLimit;
        EXPECT_EQ(shown.limit, c.pszLimit) << c.nValue << " of " << c.nLimit;
    }
    // 80% of a large limit is taken in 64 bits.
    EXPECT_STREQ(CUIControlButtonWorldP8C54::ValueFont(2000000000, 2147483647), "NUMBER2");
    EXPECT_STREQ(CUIControlButtonWorldP8C54::ValueFont(1000000000, 2147483647), "NUMBER");
    EXPECT_STREQ(CUIControlButtonWorldP8C54::ValueFont(INT32_MIN, 2147483647), "NUMBER");
    display.SetValues(INT32_MIN, INT32_MIN);
    EXPECT_EQ(Shown(display).limit, "NUMBER 2147483648|");
}

// The background by the frame pair, and setters that redraw only on a change.
TEST_F(NumberDisplayTest, NumberDisplayBackgroundAndRedraws)
{
    CUIControlButtonWorldP8C54& display = Display();
    struct Case {
        int32_t nValue, nLimit;
        uint32_t nColor;
    };
    for (const Case& c : {Case{5, 0, buttontest::kFrame[0]}, Case{5, 5, buttontest::kFrame[1]},
                          Case{4, 5, buttontest::kFrame[0]}, Case{9, 5, buttontest::kFrame[1]},
                          Case{0, 0, buttontest::kFrame[0]}}) {
        display.SetFrameValues(c.nValue, c.nLimit);
        EXPECT_EQ(Shown(display).nBackground, c.nColor) << c.nValue << " against " << c.nLimit;
    }

    display.SetValues(3, 7);
    display.SetFrameValues(1, 2);
    while (display.Render(false)) {
    }
    const int32_t nInvalidated = display.GetInvalidateCount();
    display.SetValues(3, 7);
    display.SetFrameValues(1, 2);
    EXPECT_EQ(display.GetInvalidateCount(), nInvalidated);
    EXPECT_FALSE(display.Render(false)) << "nothing to redraw";
    display.SetValues(3, 8);
    EXPECT_TRUE(display.Render(false));
    display.SetFrameValues(2, 2);
    EXPECT_EQ(display.GetInvalidateCount(), nInvalidated + 2);
}

// The construction-only buttons take their click flags from their rows'
// classes; the four spell buttons count a double click as a click; the
// inventory's picture ignores moves and the help screen's passes presses.
TEST_F(FactoryTest, FactoryScreenButtonsAndShowFrame)
{
    struct Case {
        const char* pszScreen;
        uint32_t nPanel, nId;
        uint8_t nClickFlags;
    };
    const Case cases[] = {
        {"GUIREC", 2, 2, 0},  {"GUIREC", 21, 0, 1}, {"GUIREC", 18, 1, 1}, {"GUICG", 11, 1, 0},
        {"GUICG", 25, 21, 1}, {"GUIHELP", 3, 2, 3}, {"GUIJRNL", 9, 3, 1}, {"GUICHAP", 50, 4, 0},
        {"GUIINV", 2, 67, 0}, {"GUIPR", 2, 1, 1},   {"GUIMG", 2, 2, 1},
    };
    for (const Case& c : cases) {
        LoadNamed(c.pszScreen, {Window{c.nPanel, 0, 0, 100, 100, "", 0, {buttontest::TestButton(c.nId, 10, 10)}}});
        auto* pButton = dynamic_cast<CUIControlButton*>(Manager().GetPanel(c.nPanel)->GetControl(c.nId));
        ASSERT_NE(pButton, nullptr) << c.pszScreen << " " << c.nPanel << ":" << c.nId;
        EXPECT_EQ(pButton->GetClickFlags(), c.nClickFlags) << c.pszScreen << " " << c.nPanel << ":" << c.nId;
    }

    struct CCountingSpell : CUIControlButtonWizSpellP2C1 {
        using CUIControlButtonWizSpellP2C1::CUIControlButtonWizSpellP2C1;
        void OnLButtonClick(const CPoint& pt) override { m_nClicks += pt.x == 12 ? 1 : 100; }
        int m_nClicks = 0;
    } spell(Manager().GetPanel(2), Record(buttontest::TestButton(1, 10, 10)));
    spell.OnLButtonDoubleClick(CPoint(12, 12));
    EXPECT_EQ(spell.m_nClicks, 1);

    CUIControlButtonImageHelpP4C1 picture(Manager().GetPanel(2), Record(buttontest::TestButton(1, 10, 10)));
    EXPECT_FALSE(picture.OnLButtonDown(CPoint(12, 12)));
    EXPECT_FALSE(picture.IsPressed());

    // ShowFrame redraws only when the frame changes.
    CUIControlButton& button = spell;
    const int32_t nInvalidated = button.GetInvalidateCount();
    button.ShowFrame(button.GetCurrentFrame());
    EXPECT_EQ(button.GetInvalidateCount(), nInvalidated);
    button.ShowFrame(3);
    EXPECT_EQ(button.GetCurrentFrame(), 3);
    EXPECT_EQ(button.GetInvalidateCount(), nInvalidated + 1);
}
