// The pointer and its tooltip scroll on the real context: which cell the
// video layer draws at the mouse for each cursor number, the press, the
// scroll arrows, icons, the tooltip's texts with their hot keys, the scroll
// unrolling and its place on the screen. Every frame runs the cursor's step
// and ends with the video layer drawing the pointer in software.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "control_files.h"
#include "pointer_cells.h"
#include "resource/tlk_writer.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIPanel.h"
#include "ui_fixture.h"
#include "video/VidMode.h"

namespace {

using pointer_cells::ArrowGrey;
using pointer_cells::CursorGrey;

constexpr uint8_t kIconGrey = 0x70;
constexpr uint16_t kNone = 0xFFFF;
constexpr uint8_t kPlainPointerState = 4;
const char kLongText[] = "aaaa aaaa aaaa aaaa aaaa aaaa";

CRect g_rDrawn;      // the last software pointer's rectangle
int g_nDrawn = 0;    // pointers drawn since the frame began

std::string Str(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool IsText(uint32_t n)
{
    const uint32_t r = n & 0xFF, g = n >> 8 & 0xFF, b = n >> 16 & 0xFF;
    return r != g || g != b;
}

}  // namespace

class PointerTest : public UITest {
protected:
    void WriteExtraFiles() override
    {
        using namespace pointer_cells;
        WriteOverride("CURSORS.bam", uitest::Text(CursorCells()));
        WriteOverride("CURSARW.bam", uitest::Text(ArrowCells()));
        if (m_bWithScroll)
            WriteOverride("TOOLSCRL.bam", uitest::Text(ScrollCells()));
        WriteOverride("NOICON.bam", uitest::Text(NoIconCells()));
        WriteOverride("GTICON.bam", uitest::Text(Cells({{8, 8, 0, 0, 2, kIconGrey}})));
        WriteOverride("TOOLTIP.fnt", uitest::Text(ToolTipFont()));
        WriteOverride("TOOLTIP.bmp", uitest::Text(ToolTipFontPage()));
        WriteOverride("PAPER.wav", uitest::Text(PaperSound()));
        // Strref 3587, the Ctrl word, is past the table's end.
        const tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(
            {tlk_writer::Entry(0, ""), tlk_writer::Entry(1, "a"), tlk_writer::Entry(1, "aaa"), tlk_writer::Entry(1, kLongText)});
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
    }
    void SetUp() override
    {
        UITest::SetUp();
        m_pWindow = std::make_unique<uitest::CScopedWindow>();
        g_pVidMode->m_bHardwareMouseCursor = 0;
        g_vidModeApp.pfnPointerDrawn = [](const CRect& r) { g_rDrawn = r, g_nDrawn++; };
        m_pGame->SetPointerState(kPlainPointerState);
        Cursor().LoadCursorVidCells();
        Pointer(40, 50);
    }
    void TearDown() override
    {
        g_vidModeApp.pfnPointerDrawn = nullptr;
        m_pWindow.reset();
        UITest::TearDown();
    }
    CGameCursor& Cursor() { return *m_pApp->GetCursor(); }
    CGameToolTip& Scroll() { return Cursor().GetToolTip(); }

    // One frame: the cursor's step, then the frame's end draws the pointer.
    std::vector<uint32_t> Frame()
    {
        g_nDrawn = 0, g_rDrawn = CRect(0, 0, 0, 0);
        Cursor().UpdatePointer();
        DrawClear();
        g_pVidMode->Flip(true);
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
    static uint32_t At(const std::vector<uint32_t>& px, int32_t x, int32_t y) { return px[size_t(y) * 256 + x] & 0xFF; }
    // Frames until the scroll is open (at most 40).
    std::vector<uint32_t> Open()
    {
        std::vector<uint32_t> px = Frame();
        for (int i = 0; i < 40 && Scroll().GetState() != CGameToolTip::kOpen; ++i)
            px = Frame();
        return px;
    }

    bool m_bWithScroll = true;
    std::unique_ptr<uitest::CScopedWindow> m_pWindow;
};

// ---- Cursor numbers ----

TEST_F(PointerTest, PointerCursorSameNumberTwiceDoesNothingUnlessForced)
{
    m_pApp->SetPointerDrawRequest(true);
    Cursor().SetCursor(4, false, -1);
    EXPECT_EQ(g_pVidMode->m_pPointerCell, &Cursor().GetMainCell());
    EXPECT_FALSE(m_pApp->IsPointerDrawRequested()) << "the video layer draws the new pointer";
    EXPECT_EQ(g_pVidMode->m_bPointerShown, 1u);

    Cursor().GetMainCell().FrameSet(1);
    m_pApp->SetPointerDrawRequest(true);
    Cursor().SetCursor(4, false, -1);
    EXPECT_TRUE(m_pApp->IsPointerDrawRequested());
    EXPECT_EQ(Cursor().GetMainCell().GetCurrentFrameId(), 1) << "not rewound";
    Cursor().SetCursor(4, false, 7);
    EXPECT_EQ(Cursor().GetShownNumber(), 7);
    EXPECT_EQ(Cursor().GetMainCell().GetCurrentFrameId(), 0);
    EXPECT_FALSE(m_pApp->IsPointerDrawRequested());

    // The scroll arrow takes a new direction only when forced.
    Cursor().SetCursor(100, false, -1);
    EXPECT_EQ(Cursor().GetScrollCell().m_nCurrentSequence, 2);
    Cursor().SetScrollDirection(3);
    Cursor().SetCursor(100, false, -1);
    EXPECT_EQ(Cursor().GetScrollCell().m_nCurrentSequence, 2);
    Cursor().SetCursor(100, true, -1);
    EXPECT_EQ(Cursor().GetScrollCell().m_nCurrentSequence, 7);
    EXPECT_EQ(Cursor().GetShownNumber(), -1);
}

TEST_F(PointerTest, PointerCursorDrawnAtTheMouseByNumberAndPress)
{
    struct Case {
        int32_t nCursor;
        bool bPressed;
        int nSequence;  // -1: no pointer
    };
    const Case cases[] = {{0, false, 0},   {6, false, 6},   {6, true, 7},    {46, true, 47},
                          {5, false, -1},  {47, false, -1}, {103, false, -1}, {6, false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.nCursor << (c.bPressed ? " pressed" : ""));
        Cursor().SetPressed(c.bPressed);
        Cursor().SetCursor(c.nCursor, false, -1);
        const std::vector<uint32_t> px = Frame();
        if (c.nSequence < 0) {
            EXPECT_EQ(g_nDrawn, 0);
            EXPECT_EQ(At(px, 42, 52), 0u);
            continue;
        }
        EXPECT_EQ(g_nDrawn, 1);
        EXPECT_EQ(Str(g_rDrawn), "40,50,46,56");
        EXPECT_EQ(At(px, 42, 52), CursorGrey(c.nSequence));
        EXPECT_EQ(At(px, 46, 52), 0u) << "nothing past the frame";
    }
    // Released, the pressed pointer is back on its own sequence; it
    // animates one frame a step.
    Cursor().SetCursor(10, false, -1);
    Cursor().SetPressed(true);
    EXPECT_EQ(At(Frame(), 42, 52), CursorGrey(11));
    Cursor().SetPressed(false);
    const int16_t nFrame = Cursor().GetMainCell().GetCurrentFrameId();
    EXPECT_EQ(At(Frame(), 42, 52), CursorGrey(10));
    EXPECT_EQ(Cursor().GetMainCell().GetCurrentFrameId(), nFrame + 1);
}

TEST_F(PointerTest, PointerCursorScrollArrowByDirection)
{
    const int kSequenceOf[] = {3, 2, 1, 0, 7, 6, 5, 4, 3};  // directions -1 .. 7
    for (int d = -1; d <= 7; ++d) {
        Cursor().SetScrollDirection(d);
        Cursor().SetCursor(100, true, -1);
        EXPECT_EQ(At(Frame(), 42, 52), ArrowGrey(kSequenceOf[d + 1])) << "direction " << d;
    }
    EXPECT_EQ(g_pVidMode->m_pPointerCell, &Cursor().GetScrollCell());
}

TEST_F(PointerTest, PointerCursorHighlightTintsTheCellAndSetsTheFlagsUntilTheNextSwitch)
{
    g_pVidMode->m_dwPointerFlags = 0x1;
    Cursor().SetCursor(2, false, -1);
    Cursor().SetTooltipHighlight(true);
    EXPECT_EQ(Cursor().GetMainCell().m_rgbTint, 0xB4B4B4u);
    EXPECT_EQ(g_pVidMode->m_dwPointerFlags, 0xA0001u);
    EXPECT_LT(At(Frame(), 42, 52), uint32_t(CursorGrey(2))) << "drawn tinted";
    Cursor().SetCursor(2, false, -1);
    EXPECT_EQ(Cursor().GetMainCell().m_rgbTint, 0xFFFFFFu);
    EXPECT_EQ(g_pVidMode->m_dwPointerFlags, 0x1u);
    EXPECT_EQ(At(Frame(), 42, 52), CursorGrey(2));
}

// A control's tooltip shows through the pointer state the screens apply;
// any other pointer afterwards lets the control show it again.
TEST_F(PointerTest, PointerCursorLeavingTheTooltipResetsItsOwner)
{
    CUIPanel panel(&Manager(), 9, CPoint(0, 0), CSize(100, 100));
    CUIControlBase control(&panel, 1);
    control.SetToolTipStrref(1);
    control.SetActive(false);
    control.SetInactiveRender(true);
    for (int nLeave : {0, 100, 102, 103}) {
        SCOPED_TRACE(nLeave);
        Manager().ArmToolTip();
        control.ActivateToolTip(true);
        ASSERT_TRUE(control.IsToolTipShown());
        EXPECT_EQ(m_pGame->GetPointerState(), CGameCursor::kCursorToolTip);
        m_screen.ApplyCursorState(0);
        EXPECT_EQ(g_pVidMode->m_pPointerCell, &Scroll());
        EXPECT_EQ(Cursor().GetToolTipOwner(), &control);
        m_pGame->SetPointerState(kPlainPointerState);
        if (nLeave == 102)
            Cursor().SetIcon("GTICON", 1, -1);
        else
            Cursor().SetCursor(nLeave, false, -1);
        EXPECT_FALSE(control.IsToolTipShown());
        EXPECT_EQ(Cursor().GetToolTipOwner(), nullptr);
    }
    Manager().ClearToolTip();
}

TEST_F(PointerTest, PointerCursorNotLoadedShowsNone)
{
    CGameCursor cursor;
    cursor.SetCursor(0, false, -1);
    cursor.UpdatePointer();
    EXPECT_EQ(g_pVidMode->m_pPointerCell, nullptr);
    EXPECT_EQ(g_pVidMode->m_bPointerShown, 0u);
    Frame();
    EXPECT_EQ(g_nDrawn, 0);
}

// The boot screen's frames: its step applies the pointer state and
// animates the pointer, its drawing ends with the pointer at the mouse.
TEST_F(PointerTest, PointerCursorZeroDrawnOverTheBootScreen)
{
    CScreenBoot* pBoot = m_pApp->GetBootScreen();
    m_pApp->SelectEngine(pBoot);
    ASSERT_EQ(m_pApp->GetActiveEngine(), pBoot);
    EXPECT_EQ(Cursor().GetCursorNumber(), 0);
    Pointer(70, 30);
    for (int i = 0; i < 2; ++i) {
        g_nDrawn = 0;
        pBoot->TimerSynchronousUpdate();
        DrawClear();
        pBoot->Render();
        DrawFlush();
        const std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 256);
        EXPECT_EQ(g_nDrawn, 1);
        EXPECT_EQ(Str(g_rDrawn), "70,30,76,36");
        EXPECT_EQ(At(px, 71, 31), CursorGrey(0));
        EXPECT_TRUE(m_pApp->IsPointerDrawRequested()) << "drawn this frame";
    }
}

// ---- Icons ----

TEST_F(PointerTest, PointerIconShownAndAnimatedWithItsFlag)
{
    Cursor().SetCursor(8, false, -1);
    EXPECT_EQ(Cursor().SetIcon("GTICON", 1, -1), 8);
    EXPECT_EQ(Cursor().GetCursorNumber(), 102);
    EXPECT_EQ(g_pVidMode->m_pPointerCell, &Cursor().GetIconCell());
    EXPECT_EQ(At(Frame(), 42, 52), kIconGrey);
    EXPECT_EQ(Cursor().GetIconCell().GetCurrentFrameId(), 1);

    m_pApp->SetPointerDrawRequest(true);
    EXPECT_EQ(Cursor().SetIcon("GTICON", 0, -1), 102);
    EXPECT_TRUE(m_pApp->IsPointerDrawRequested()) << "the same icon again";
    Frame();
    EXPECT_EQ(Cursor().GetIconCell().GetCurrentFrameId(), 1) << "no animation without the flag";
}

TEST_F(PointerTest, PointerIconMissingLeavesCursorZero)
{
    Cursor().SetCursor(8, false, -1);
    EXPECT_EQ(Cursor().SetIcon("GTNONE", 1, -1), 8);
    EXPECT_EQ(Cursor().GetCursorNumber(), 0);
    EXPECT_EQ(g_pVidMode->m_pPointerCell, &Cursor().GetMainCell());
    EXPECT_TRUE(Cursor().GetIconCell().m_cResCell.m_resRef == "NOICON");
    EXPECT_EQ(At(Frame(), 42, 52), CursorGrey(0));
}

// ---- Tooltip texts ----

TEST_F(PointerTest, TooltipTextOfAStrrefAndAnExtraText)
{
    CUIControlBase owner(nullptr, 5);
    Cursor().SetToolTip(-1, &owner, "");
    EXPECT_EQ(m_pGame->GetPointerState(), kPlainPointerState) << "nothing to show";
    EXPECT_EQ(Cursor().GetToolTipOwner(), nullptr);

    struct Case {
        int32_t nStrref;
        const char* pszExtra;
        const char* pszText;
    };
    for (const Case& c : {Case{-1, "aa a", "aa a"}, Case{1, "aa", "a\naa"}, Case{9, "aa", "aa"},
                          Case{2, "a\naaaa", "aaa\na\naaaa"}}) {
        SCOPED_TRACE(c.pszText);
        m_pGame->SetPointerState(kPlainPointerState);
        Cursor().SetToolTip(c.nStrref, &owner, c.pszExtra);
        EXPECT_STREQ(Scroll().GetText(), c.pszText);
        EXPECT_EQ(m_pGame->GetPointerState(), CGameCursor::kCursorToolTip);
        EXPECT_EQ(Cursor().GetToolTipOwner(), &owner);
    }
    // The widest line plus 8: "aaa" over "a" and "aaaa" from the line break on.
    Cursor().SetToolTip(2, &owner, "a\naaaa");
    EXPECT_EQ(Scroll().GetTextWidth(), Scroll().GetFont().GetStringWidth("aaaa", 4096) + 8);
    Cursor().SetToolTip(2, &owner, "a");
    EXPECT_EQ(Scroll().GetTextWidth(), Scroll().GetFont().GetStringWidth("aaa", 4096) + 8);
    Cursor().SetToolTipOwner(nullptr);
}

TEST_F(PointerTest, TooltipTextHotKeyPrefixes)
{
    CGameOptions& options = m_pGame->GetOptions();
    m_pGame->SetKeymapEntry('j', 10);
    m_pGame->SetKeymapEntry(0, 11);
    m_pGame->SetKeymapEntry(SDLK_SPACE, 12);
    m_pGame->SetKeymapEntry('k', 13);
    m_pGame->SetKeymapCtrl(13, true);
    m_pGame->SetKeymapEntry('l', 14);
    struct Case {
        uint16_t nKey1, nKey2;
        const char* pszPrefix;
        bool bHotkeys;
        const char* pszText;
    };
    const Case cases[] = {
        {10, kNone, "", true, "J : a"},
        {11, 14, "", true, "L : a"},         // key 0: the second binding
        {12, 14, "", true, "L : a"},         // space: the second binding
        {10, 14, "", true, "J : a"},         // the first binding wins
        {kNone, 13, "", true, "CTRL-K : a"}, // no Ctrl text in the table
        {11, 12, "B", true, "B : a"},        // no key: the control's own prefix
        {kNone, kNone, "", true, "a"},
        {10, 13, "B", false, "a"},           // hot keys off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        options.m_bHotkeysOnToolTips = c.bHotkeys ? 1 : 0;
        m_pGame->SetPointerState(kPlainPointerState);
        Cursor().SetControlToolTip(1, nullptr, c.nKey1, c.nKey2, c.pszPrefix);
        EXPECT_STREQ(Scroll().GetText(), c.pszText);
        EXPECT_EQ(m_pGame->GetPointerState(), CGameCursor::kCursorToolTip);
    }
    m_pGame->SetPointerState(kPlainPointerState);
    Cursor().SetControlToolTip(-1, nullptr, 10, kNone, "B");
    EXPECT_EQ(m_pGame->GetPointerState(), kPlainPointerState) << "no strref, no tooltip";
}

TEST_F(PointerTest, TooltipTextWiderThanThePaperWrapsAtItsWidthLessFour)
{
    const int32_t nWrap = pointer_cells::kPaperWidth - 4;
    Cursor().SetToolTip(-1, nullptr, kLongText);
    EXPECT_EQ(Scroll().GetTextWidth(), nWrap);
    Cursor().SetControlToolTip(3, nullptr, kNone, kNone, "");
    EXPECT_EQ(Scroll().GetTextWidth(), nWrap);

    Pointer(128, 128);
    m_screen.ApplyCursorState(0);
    const std::vector<uint32_t> px = Open();
    CRect rText(256, 256, -1, -1);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            if (IsText(px[size_t(y) * 256 + x]))
                rText = CRect(std::min(rText.left, x), std::min(rText.top, y), std::max(rText.right, x),
                              std::max(rText.bottom, y));
    ASSERT_GE(rText.right, rText.left) << "the text is drawn";
    EXPECT_LE(rText.right - rText.left + 1, nWrap);
    EXPECT_GT(rText.bottom - rText.top + 1, 8) << "more than one line";
    EXPECT_GE(rText.left, g_rDrawn.left + 2 * pointer_cells::kLeftWidth / 2);
    EXPECT_LT(rText.right, g_rDrawn.right - 2 * pointer_cells::kRightWidth / 2);
}

// ---- The scroll ----

TEST_F(PointerTest, TooltipScrollOpensByEightAFrameToItsTextWidthThenStaysOpen)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    if (!pMixer->IsInitialized())
        pMixer->Initialize(8, 21);
    const int32_t nHalves = pointer_cells::kLeftWidth / 2 + pointer_cells::kRightWidth / 2;
    EXPECT_EQ(Scroll().GetState(), CGameToolTip::kClosed);
    EXPECT_EQ(Scroll().GetWidth(), nHalves);
    Cursor().SetToolTip(-1, nullptr, "aaaaaa");
    const int32_t nTarget = Scroll().GetTextWidth() + nHalves;
    ASSERT_GT(nTarget, nHalves + 16);
    m_screen.ApplyCursorState(0);
    EXPECT_EQ(Cursor().GetCursorNumber(), 101);
    EXPECT_EQ(Scroll().GetState(), CGameToolTip::kOpening);
    EXPECT_TRUE(Scroll().GetOpenSound().GetResRef() == "PAPER");
    EXPECT_EQ(Scroll().GetOpenSound().GetChannel(), 5);
    EXPECT_NE(Scroll().GetOpenSound().IsSoundPlaying(false), 0) << "the paper unrolls aloud";

    int32_t nExpected = nHalves;
    int nFrames = 0;
    std::vector<uint32_t> px;
    while (Scroll().GetState() == CGameToolTip::kOpening && nFrames < 40) {
        px = Frame();
        nFrames++;
        nExpected = std::min(nExpected + 8, nTarget);
        EXPECT_EQ(Scroll().GetWidth(), nExpected);
        EXPECT_EQ(Scroll().GetLeftFrame(), nFrames % 3);
        EXPECT_EQ(Scroll().GetRightFrame(), nFrames % 2);
    }
    EXPECT_EQ(Scroll().GetState(), CGameToolTip::kOpen);
    EXPECT_EQ(nExpected, nTarget);

    // The drawn scroll: the left end, the paper, the right end, centred on
    // the mouse across and on the paper's centre down.
    EXPECT_EQ(Str(g_rDrawn), Str(CRect(40 - nTarget / 2 - 5, 40, 40 - nTarget / 2 - 5 + nTarget + nHalves, 60)));
    EXPECT_EQ(At(px, g_rDrawn.left, 45), pointer_cells::kLeftGrey);
    EXPECT_EQ(At(px, g_rDrawn.left + 12, 41), pointer_cells::kPaperGrey);
    EXPECT_EQ(At(px, g_rDrawn.right - 1, 45), pointer_cells::kRightGrey);
    EXPECT_EQ(At(px, g_rDrawn.right, 45), 0u);

    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Scroll().GetWidth(), nTarget);
    EXPECT_EQ(Scroll().GetLeftFrame(), nFrames % 3) << "the ends rest once open";

    // Shown again, it starts rolled up.
    Cursor().SetCursor(0, false, -1);
    Cursor().SetCursor(101, false, -1);
    EXPECT_EQ(Scroll().GetWidth(), nHalves);
    EXPECT_EQ(Scroll().GetState(), CGameToolTip::kOpening);
}

TEST_F(PointerTest, TooltipPlacementMovedInsideTheScreenNotCut)
{
    Cursor().SetToolTip(-1, nullptr, "aaaaaa");
    m_screen.ApplyCursorState(0);
    const int32_t nFull = Scroll().GetTextWidth() + 22;
    struct Case {
        int32_t x, y;
        CRect rExpected;
    };
    const Case cases[] = {
        {250, 128, CRect(256 - nFull, 118, 256, 138)},  // right edge
        {128, 252, CRect(128 - (nFull - 11) / 2 - 5, 236, 128 - (nFull - 11) / 2 - 5 + nFull, 256)},  // bottom
        {2, 3, CRect(0, 0, nFull, 20)},  // top left
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Pointer(c.x, c.y);
        const std::vector<uint32_t> px = Frame();
        EXPECT_EQ(Str(g_rDrawn), Str(c.rExpected));
        EXPECT_EQ(At(px, c.rExpected.left, c.rExpected.top + 5), pointer_cells::kLeftGrey);
        EXPECT_EQ(At(px, c.rExpected.right - 1, c.rExpected.top + 5), pointer_cells::kRightGrey);
    }
    // A clip narrower than the scroll cuts it at its right.
    CRect r;
    Scroll().GetFrameRect(10, 10, CRect(0, 0, 20, 256), r, false);
    EXPECT_EQ(Str(r), Str(CRect(0, 0, 20, 20)));
}

class PointerNoScrollTest : public PointerTest {
protected:
    void WriteExtraFiles() override
    {
        m_bWithScroll = false;
        PointerTest::WriteExtraFiles();
    }
};

// Without its animation the paper has no width: the texts still wrap (at
// 1, not at -4) and nothing is placed or drawn.
TEST_F(PointerNoScrollTest, TooltipScrollMissingShowsNothingAndWrapsAtOne)
{
    EXPECT_EQ(Scroll().GetPaperWidth(), 0);
    EXPECT_EQ(Scroll().GetWrapWidth(), 1);
    Cursor().SetControlToolTip(3, nullptr, kNone, kNone, "");
    EXPECT_EQ(Scroll().GetTextWidth(), 1);
    Cursor().SetToolTip(-1, nullptr, kLongText);
    EXPECT_EQ(Scroll().GetTextWidth(), 1);
    m_screen.ApplyCursorState(0);
    std::vector<uint32_t> px = Open();
    EXPECT_EQ(Scroll().GetState(), CGameToolTip::kOpen);
    EXPECT_TRUE(g_rDrawn.IsRectEmpty());
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t n) { return (n & 0xFFFFFF) == 0; }));
}
