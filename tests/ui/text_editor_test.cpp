// The multi-line text editor: wrapping, the re-flow after a deletion, the
// keys, the pointer and scrolling. With the test font every character is 5
// pixels wide; the editor's wrap width is 105, so a line holds 20
// characters and a blank that follows them.
#include "text_entry_fixture.h"

using namespace entrytest;

class TextEditorWrap : public TextEntryTest {};
class TextEditorReflow : public TextEntryTest {};
class TextEditorKeys : public TextEntryTest {};
class TextEditorPointer : public TextEntryTest {};
class TextEditorScroll : public TextEntryTest {};

namespace {

std::string NumberedLines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i > 0 ? "\n" : "") + std::string("line") + std::to_string(i);
    return s;
}

}  // namespace

TEST_F(TextEditorWrap, SoftBreaksFollowTheBlankOrTheFirstCharacterThatDidNotFit)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    EXPECT_EQ(ed.GetSize().cx, 115) << "reduced by the text offset";
    EXPECT_EQ(ed.GetSize().cy, 85);
    EXPECT_EQ(ed.GetWrapWidth(), 105);
    EXPECT_EQ(ed.GetVisibleLines(), 10) << "(85 - 5) / 8: the offset comes off twice";
    EntryManager().SetCapture(&ed, CUIManager::kCaptureKeyboard);
    ed.SetCursor(0);
    Type("aaaaaaaaaa bbbbbbbbb");
    EXPECT_EQ(ed.GetLineCount(), 1);
    Type("bb");  // 22 characters: 110 pixels
    EXPECT_EQ(Str(ed.GetRawText()), "aaaaaaaaaa \rbbbbbbbbbbb") << "the blank stays on the first line";
    EXPECT_EQ(Str(ed.GetText()), "aaaaaaaaaa bbbbbbbbbbb");
    EXPECT_EQ(ed.GetLineCount(), 2);
    EXPECT_EQ(ed.GetCursor(), 23) << "past the inserted break";

    ed.SetText(CString(std::string(25, 'c').c_str()));
    EXPECT_EQ(Str(ed.GetRawText()), std::string(21, 'c') + "\r" + std::string(4, 'c'))
        << "a word wider than the width keeps the first character that did not fit";
}

TEST_F(TextEditorWrap, LineCounts)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText("abc");
    EXPECT_EQ(ed.GetLineCount(), 1);
    ed.SetText("abc\n");
    EXPECT_EQ(ed.GetLineCount(), 2) << "the empty line after a final LF counts";
    ed.SetText("");
    EXPECT_EQ(ed.GetLineCount(), 2) << "setting an empty text does not re-wrap";
    EXPECT_EQ(ed.WrapText(), 0);
    ed.SetText("abc");
    ed.ClearText();
    EXPECT_TRUE(ed.GetRawText().IsEmpty());
    EXPECT_EQ(ed.GetCursor(), 0);
    EXPECT_EQ(ed.GetLineCount(), 1) << "ClearText keeps the line count";
}

TEST_F(TextEditorWrap, WrapWidthZeroKeepsOneCharacterALine)
{
    for (uint16_t nWidth : {15, 10, 3}) {  // wrap widths 0, -5 and -12
        CUIControlTextEditorScrolled& ed = AddEditor(nWidth, 90, false);
        ed.SetText("ab cd");
        EXPECT_EQ(Str(ed.GetRawText()), "a\rb\r \rc\rd") << nWidth;
        EXPECT_EQ(ed.GetLineCount(), 5) << nWidth;
        ed.SetText("x\ny");
        EXPECT_EQ(ed.GetLineCount(), 2) << nWidth;
        Panel(kEditorPanel)->RemoveControl(kEditorId);
    }
}

TEST_F(TextEditorReflow, DeletionsMoveWordsUpOnlyWithinTheParagraph)
{
    const std::string l0 = "aaaaaaaaa bbbbbbbbb ";  // 20 characters: a full first line
    struct Case {
        const char* pszName;
        bool bDoubleByte;
        std::string text;      // set, then wrapped
        int32_t nCursor;       // Backspace there
        std::string expected;  // the wrapped text after
    };
    const Case cases[] = {
        {"the next line's first word moves up", false, l0 + "ccccccccc ddddddddd e ffffffffff", 29,
         l0 + "\rcccccccc ddddddddd e \rffffffffff"},
        {"no word fits", false, l0 + "ccccccccc ddddddddd eeeee ff", 29, l0 + "\rcccccccc ddddddddd \reeeee ff"},
        {"a hard break stops it", false, l0 + "ccccccccc ddd\ne ff", 29, l0 + "\rcccccccc ddd\ne ff"},
        {"double-byte text re-wraps it all", true, l0 + "ccccccccc ddddddddd e ffffffffff", 29,
         l0 + "\rcccccccc ddddddddd e \rffffffffff"},
    };
    for (const Case& c : cases) {
        if (c.bDoubleByte) {
            SetSystemCodePage(932);
            SetDoubleByteText(true);
        }
        CUIControlTextEditorScrolled& ed = AddEditor();
        ed.SetText(CString(c.text.c_str()));
        const int32_t nLines = ed.GetLineCount();
        EntryManager().SetCapture(&ed, CUIManager::kCaptureKeyboard);
        ed.SetCursor(c.nCursor + 1);  // the wrapped text has one soft break before
        Keys({SDLK_BACKSPACE});
        EXPECT_EQ(Str(ed.GetRawText()), c.expected) << c.pszName;
        EXPECT_EQ(ed.GetCursor(), c.nCursor) << c.pszName;
        EXPECT_EQ(ed.GetLineCount(), nLines) << c.pszName;
        // Whatever moved, a full re-wrap of the result agrees.
        const std::string reflowed = Str(ed.GetRawText());
        ed.WrapText();
        EXPECT_EQ(Str(ed.GetRawText()), reflowed) << c.pszName;
        EntryManager().ReleaseCapture();
        Panel(kEditorPanel)->RemoveControl(kEditorId);
        SetDoubleByteText(false);
    }
}

TEST_F(TextEditorKeys, RightLeftAndEndAroundASoftBreak)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText("aaaaaaaaaa bbbbbbbbbbb");  // "aaaaaaaaaa \rbbbbbbbbbbb"
    EntryManager().SetCapture(&ed, CUIManager::kCaptureKeyboard);
    ed.SetCursor(10);
    Keys({SDLK_RIGHT});
    EXPECT_EQ(ed.GetCursor(), 12) << "over the soft break to the next line's start";
    Keys({SDLK_LEFT});
    EXPECT_EQ(ed.GetCursor(), 10) << "back before the last character of the line";
    ed.SetCursor(3);
    Keys({SDLK_END});
    EXPECT_EQ(ed.GetCursor(), 11) << "before the soft break";
    Keys({SDLK_HOME});
    EXPECT_EQ(ed.GetCursor(), 0);
}

TEST_F(TextEditorKeys, UpAndDownKeepTheColumn)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText("aaaaaaaaaaaa\nbbb\ncccccc");
    EntryManager().SetCapture(&ed, CUIManager::kCaptureKeyboard);
    ed.SetCursor(10);
    Keys({SDLK_DOWN});
    EXPECT_EQ(ed.GetCursor(), 16) << "the end of the shorter line";
    Keys({SDLK_DOWN});
    EXPECT_EQ(ed.GetCursor(), 20) << "three characters in, as far as the column reached";
    const int32_t nInvalidated = ed.GetInvalidateCount();
    Keys({SDLK_DOWN});
    EXPECT_EQ(ed.GetCursor(), 20) << "nothing below the last line";
    EXPECT_EQ(ed.GetInvalidateCount(), nInvalidated) << "and no redraw";
    Keys({SDLK_UP, SDLK_UP});
    EXPECT_EQ(ed.GetCursor(), 3);
}

TEST_F(TextEditorKeys, SelectionCopyCutAndBackspace)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText("abcdefgh");
    EntryManager().SetCapture(&ed, CUIManager::kCaptureKeyboard);
    ed.SetCursor(2);
    m_entry.m_bShift = true;
    Keys({SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT});
    m_entry.m_bShift = false;
    EXPECT_EQ(ed.GetSelectionAnchor(), 2);
    EXPECT_EQ(ed.GetSelectionEnd(), 5);
    m_entry.m_bCtrl = true;
    Keys({SDLK_c});
    m_entry.m_bCtrl = false;
    EXPECT_EQ(Clipboard(), "cde");

    // Right to left: the same three, and Backspace removes exactly them.
    Keys({SDLK_LEFT});  // without Shift: the selection goes
    EXPECT_EQ(ed.GetSelectionAnchor(), -1);
    ed.SetCursor(5);
    m_entry.m_bShift = true;
    Keys({SDLK_LEFT, SDLK_LEFT, SDLK_LEFT});
    m_entry.m_bShift = false;
    SDL_SetClipboardText("");
    m_entry.m_bCtrl = true;
    Keys({SDLK_INSERT});
    m_entry.m_bCtrl = false;
    EXPECT_EQ(Clipboard(), "cde");
    Keys({SDLK_BACKSPACE});
    EXPECT_EQ(Str(ed.GetText()), "abfgh");
    EXPECT_EQ(ed.GetCursor(), 2);

    // Shift+Delete without a selection cuts the whole text.
    m_entry.m_bShift = true;
    Keys({SDLK_DELETE});
    m_entry.m_bShift = false;
    EXPECT_EQ(Clipboard(), "abfgh");
    EXPECT_TRUE(ed.GetRawText().IsEmpty());
    EXPECT_EQ(ed.GetCursor(), 0);
}

TEST_F(TextEditorKeys, PastesOfTwentyThousandBytes)
{
    std::string big;
    for (int i = 0; big.size() < 20000; ++i)
        big += char('a' + i % 26);
    SDL_SetClipboardText(big.c_str());
    CUIControlTextEditorScrolled& ed = AddEditor();
    EntryManager().SetCapture(&ed, CUIManager::kCaptureKeyboard);
    ed.SetCursor(0);
    m_entry.m_bCtrl = true;
    Keys({SDLK_v});
    m_entry.m_bCtrl = false;
    EXPECT_EQ(Str(ed.GetText()), big.substr(0, 16384)) << "Ctrl+V keeps 16384 bytes";
    EXPECT_EQ(ed.GetCursor(), ed.GetRawText().GetLength()) << "the cursor at their end";
    EXPECT_EQ(ed.GetLineCount(), (16384 + 20) / 21);

    ed.SetText("");
    ed.SetCursor(0);
    m_entry.m_bShift = true;
    Keys({SDLK_INSERT});
    m_entry.m_bShift = false;
    EXPECT_EQ(Str(ed.GetText()), big) << "Shift+Insert keeps all of it";
    EXPECT_EQ(ed.GetCursor(), 0);
}

TEST_F(TextEditorKeys, ReturnEscapePagesAndTheEdges)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText(CString(NumberedLines(25).c_str()));
    Click(kEditorPanel, 5 + 1, 5 + 1);  // the start: the saved text is taken here
    ASSERT_TRUE(ed.IsEditing());
    ASSERT_EQ(ed.GetCursor(), 0);
    const int32_t nInvalidated = ed.GetInvalidateCount();
    Keys({SDLK_BACKSPACE, SDLK_LEFT, SDLK_UP, SDLK_PAGEUP});
    EXPECT_EQ(ed.GetInvalidateCount(), nInvalidated) << "keys at the edges do nothing";

    Keys({SDLK_PAGEDOWN});
    EXPECT_EQ(ed.GetFirstVisibleLine(), 10) << "one page";
    EXPECT_EQ(ed.GetCursor(), NumberedLines(10).size() + 1) << "the cursor on the view's top line";
    Keys({SDLK_PAGEDOWN});
    EXPECT_EQ(ed.GetFirstVisibleLine(), 20) << "the view takes the page; the cursor's line is its top";
    const int32_t nAt = ed.GetCursor();
    Keys({SDLK_PAGEDOWN});
    EXPECT_EQ(ed.GetFirstVisibleLine(), 20) << "no further page";
    EXPECT_EQ(ed.GetCursor(), nAt);
    Keys({SDLK_PAGEUP});
    EXPECT_EQ(ed.GetFirstVisibleLine(), 10);
    EXPECT_EQ(ed.GetCursor(), NumberedLines(10).size() + 1);

    Keys({SDLK_RETURN});
    Type("new");
    EXPECT_EQ(ed.GetLineCount(), 26);
    Keys({SDLK_ESCAPE});
    EXPECT_EQ(Str(ed.GetText()), NumberedLines(25)) << "the text of the last click";
    EXPECT_FALSE(ed.IsEditing());
    EXPECT_EQ(EntryManager().GetCapture(), nullptr);
}

TEST_F(TextEditorPointer, ClicksPlaceTheCursorAndDragsSelect)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText("abcdef\nxy\nlast");
    const int32_t x0 = 5, y0 = 5;  // the text area in the panel
    Click(kEditorPanel, x0, y0 + 8 + 3);
    EXPECT_EQ(ed.GetCursor(), 7) << "the left edge of line 1: its start";
    EXPECT_EQ(EntryManager().GetCaptureKind(), CUIManager::kCaptureKeyboard);
    EXPECT_TRUE(ed.IsEditing());
    Click(kEditorPanel, x0 + 60, y0 + 8 + 3);
    EXPECT_EQ(ed.GetCursor(), 9) << "past the end of line 1: its break";
    Click(kEditorPanel, x0 + 3, y0 + 50);
    EXPECT_EQ(ed.GetCursor(), 14) << "below the last line: the text end";
    EXPECT_EQ(ed.GetSelectionEnd(), -1) << "a click selects nothing";

    // Press at c, drag to f, release: the selection 2 .. 5.
    const CPoint at = Panel(kEditorPanel)->GetPosition();
    EntryManager().OnLButtonDown(at.x + x0 + 12, at.y + y0 + 2);
    EXPECT_TRUE(ed.IsSelecting());
    EXPECT_EQ(EntryManager().GetCaptureKind(), CUIManager::kCaptureLeft);
    EntryManager().OnMouseMove(at.x + x0 + 27, at.y + y0 + 2);
    EntryManager().OnLButtonUp(at.x + x0 + 27, at.y + y0 + 2);
    EXPECT_FALSE(ed.IsSelecting());
    EXPECT_EQ(ed.GetSelectionAnchor(), 2);
    EXPECT_EQ(ed.GetSelectionEnd(), 5);
    EXPECT_EQ(EntryManager().GetCapture(), &ed);
    EXPECT_EQ(EntryManager().GetCaptureKind(), CUIManager::kCaptureKeyboard);

    // A click outside ends editing and keeps the text.
    EntryManager().OnLButtonDown(at.x + 200, at.y + 50);
    EXPECT_FALSE(ed.IsEditing());
    EXPECT_EQ(ed.GetSelectionEnd(), -1);
    EXPECT_EQ(Str(ed.GetText()), "abcdef\nxy\nlast");
    EXPECT_EQ(m_entry.m_log.back(), "end");
}

TEST_F(TextEditorScroll, TheBarDrivesTheViewAndFollowsIt)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    auto* pBar = dynamic_cast<CUIControlScrollBarTextEditor*>(Panel(kEditorPanel)->GetControl(kBarId));
    ASSERT_NE(pBar, nullptr);
    ed.SetText(CString(NumberedLines(25).c_str()));
    ASSERT_EQ(ed.GetLineCount(), 25);
    pBar->OnScrollDown();
    EXPECT_EQ(ed.GetFirstVisibleLine(), 1);
    pBar->OnScrollUp();
    pBar->OnScrollUp();
    EXPECT_EQ(ed.GetFirstVisibleLine(), 0);
    pBar->PageDown(-1);  // a trough click pages by the visible lines
    EXPECT_EQ(ed.GetFirstVisibleLine(), 10);
    pBar->PageDown(-1);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 15) << "at most line count - visible lines";
    pBar->PageUp(4);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 11);
    ed.ScrollToThumb(2, 4);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 7) << "half of 15, truncated";
    ed.ScrollToThumb(4, 3);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 7) << "beyond the last page: nothing";
    ed.ScrollToThumb(1, 0);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 7) << "no travel: nothing";
    pBar->OnArrowReleased(0);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 7);

    // The editor tells the bar where it stands.
    ed.ScrollToThumb(3, 3);
    ASSERT_EQ(ed.GetFirstVisibleLine(), 15);
    EXPECT_EQ(pBar->GetThumbOffset(), pBar->GetTravel()) << "the thumb at the bottom";
    ed.ScrollLineUp();
    EXPECT_LT(pBar->GetThumbOffset(), pBar->GetTravel());

    // Without a bar, scrolling still works.
    Panel(kEditorPanel)->RemoveControl(kBarId);
    ed.ScrollPageUp(-1);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 4);
    ed.ScrollLineDown();
    EXPECT_EQ(ed.GetFirstVisibleLine(), 5);
}

TEST_F(TextEditorKeys, DoubleByteCharactersMoveAndGoWhole)
{
    SetSystemCodePage(932);
    SetDoubleByteText(true);
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText("a\x82\xA0" "b");
    EntryManager().SetCapture(&ed, CUIManager::kCaptureKeyboard);
    ed.SetCursor(1);
    Keys({SDLK_RIGHT});
    EXPECT_EQ(ed.GetCursor(), 3) << "over both bytes";
    Keys({SDLK_LEFT});
    EXPECT_EQ(ed.GetCursor(), 1) << "off the trail byte";
    ed.SetCursor(3);
    Keys({SDLK_BACKSPACE});
    EXPECT_EQ(Str(ed.GetText()), "ab");
    EXPECT_EQ(ed.GetCursor(), 1);
    ed.SetText("\x82\xA0" "c");
    ed.SetCursor(0);
    Keys({SDLK_DELETE});
    EXPECT_EQ(Str(ed.GetText()), "c");
}

TEST_F(TextEditorPointer, ShiftClickExtendsAndADragBelowScrolls)
{
    CUIControlTextEditorScrolled& ed = AddEditor();
    ed.SetText(CString(NumberedLines(25).c_str()));
    const CPoint at = Panel(kEditorPanel)->GetPosition();
    Click(kEditorPanel, 5 + 1, 5 + 1);
    ASSERT_EQ(ed.GetCursor(), 0);
    m_entry.m_bShift = true;
    Click(kEditorPanel, 5 + 12, 5 + 8 + 2);  // line 1, before its third character
    m_entry.m_bShift = false;
    EXPECT_EQ(ed.GetSelectionAnchor(), 0) << "Shift keeps the anchor";
    EXPECT_EQ(ed.GetSelectionEnd(), 8);

    // Dragging below the text area: the first move scrolls, but the view
    // follows the cursor still on line 0 back, and the selection reaches
    // the line below the view; from then on each move scrolls a line.
    EntryManager().OnLButtonDown(at.x + 5 + 1, at.y + 5 + 1);
    EntryManager().OnMouseMove(at.x + 5 + 3, at.y + 5 + 85 + 4);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 0);
    EXPECT_EQ(ed.GetCursor(), NumberedLines(10).size() + 1) << "line 10";
    EntryManager().OnMouseMove(at.x + 5 + 3, at.y + 5 + 85 + 5);
    EXPECT_EQ(ed.GetFirstVisibleLine(), 1);
    EXPECT_EQ(ed.GetCursor(), NumberedLines(11).size() + 1) << "line 11";
    EntryManager().OnLButtonUp(at.x + 5 + 3, at.y + 5 + 85 + 5);
    EXPECT_FALSE(ed.IsSelecting());
    EXPECT_EQ(ed.GetSelectionAnchor(), 0);
    EXPECT_EQ(ed.GetSelectionEnd(), ed.GetCursor());
}
