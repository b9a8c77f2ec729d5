// The text area of "GUITEST" (12 at (60, 20), 100 x 100, lines 10 high,
// scroll bar 13) with real fonts: how entries become lines, the entry
// limit, smooth scrolling, paging, dragging, hovering, clicking and shared
// lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text_display_fixture.h"

using textdisplaytest::kFontHeight;
using textdisplaytest::kNameGreen;
using textdisplaytest::kTextBlue;

namespace {

struct SLine {
    std::string name, text;
    uint16_t nIndent;
    bool operator==(const SLine&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SLine& l)
{
    return os << "{\"" << l.name << "\", \"" << l.text << "\", " << l.nIndent << "}";
}

std::vector<SLine> LinesOf(const CUIControlTextDisplay& text, POSITION entry)
{
    std::vector<SLine> lines;
    for (POSITION pos = entry; pos != nullptr;) {
        const CUITextDisplayLine* pLine = text.GetLines()->GetNext(pos);
        if (pLine->m_posEntry != entry)
            break;
        lines.push_back({std::string(pLine->m_strName), std::string(pLine->m_strText), pLine->m_nIndent});
    }
    return lines;
}

// A display that notes the markers of the entries clicked.
class CClickedDisplay : public CUIControlTextDisplay {
public:
    CClickedDisplay(CUIPanel* pPanel, const CUIControlRecord& record, std::vector<int32_t>& clicks)
        : CUIControlTextDisplay(pPanel, record, true), m_clicks(clicks) {}
    void OnEntryClicked(int32_t nMarker) override { m_clicks.push_back(nMarker); }
    std::vector<int32_t>& m_clicks;
};

}  // namespace

class TextDisplayTest : public TextDisplayFixture {
protected:
    // Area 12 replaced by one that notes its clicks.
    CClickedDisplay* ClickedDisplay()
    {
        CUIPanel* pPanel = Manager().GetPanel(0);
        pPanel->RemoveControl(12);
        auto* pText = new CClickedDisplay(pPanel, Record(textdisplaytest::TextArea(12, 60, 20, 100, 100, 13)), m_clicks);
        pPanel->AddControl(pText);
        return pText;
    }
    std::vector<int32_t> m_clicks;
};

TEST_F(TextDisplayTest, TextDisplayEntryLinesNamesAndIndents)
{
    LoadText();
    CUIControlTextDisplay* pText = Text();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetFontHeight(), kFontHeight);
    EXPECT_EQ(pText->GetMaxLines(), 10);
    EXPECT_EQ(pText->GetMaxEntries(), 256);
    EXPECT_EQ(pText->GetSeparator(), "- ");
    const uint16_t nNamed = uint16_t(3 + pText->GetNameFont().GetStringWidth(CString("Aldis- "), 4096));
    ASSERT_EQ(nNamed, 38);  // seven characters of 5 and the margin

    struct Case {
        const char* pszName;
        const char* pszText;
        std::vector<SLine> lines;
    };
    const Case cases[] = {
        // The text wraps at 100 - 38 - 3 = 59 pixels, at its blanks.
        {"Aldis", "  aaaa bbbb cccc dddd eeee ffff\n",
         {{"Aldis- ", "aaaa bbbb", nNamed}, {"", "cccc dddd", nNamed}, {"", "eeee ffff", nNamed}}},
        {"Solo", "", {{"Solo- ", "", 3 + 30}}},
        {"", "", {{"", "", 3}}},
        {"", "one\ntwo", {{"", "one", 3}, {"", "two", 3}}},
        // 94 pixels hold 18 letters; the 19th goes to the next line.
        {"", "aaaaaaaaaaaaaaaaaaaaaaaaa", {{"", "aaaaaaaaaaaaaaaaaa", 3}, {"", "aaaaaaa", 3}}},
    };
    for (const Case& c : cases) {
        POSITION entry = pText->DisplayStringDefaultColors(CString(c.pszName), CString(c.pszText), 7, false);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(LinesOf(*pText, entry), c.lines) << c.pszName << "/" << c.pszText;
        EXPECT_EQ(pText->GetEntryLineCount(entry), c.lines.size());
        const CUITextDisplayLine* pFirst = pText->GetLineAt(entry);
        EXPECT_EQ(pFirst->m_rgbNameColor, kNameGreen);
        EXPECT_EQ(pFirst->m_rgbTextColor, kTextBlue);
        EXPECT_EQ(pFirst->m_nMarker, 7);
    }
    // The entry's text without the separator, its lines joined by blanks.
    CString strName, strText;
    ASSERT_TRUE(pText->GetEntryText(0, strName, strText));
    EXPECT_EQ(strName, "Aldis");
    EXPECT_EQ(strText, "aaaa bbbb cccc dddd eeee ffff");
    EXPECT_FALSE(pText->GetEntryText(5, strName, strText));
    EXPECT_TRUE(strName.IsEmpty() && strText.IsEmpty());
    uint32_t rgb = 0;
    EXPECT_FALSE(pText->GetEntryTextColor(5, rgb));
    EXPECT_EQ(rgb, 0xFFFFFFu);
    EXPECT_EQ(pText->GetEntryCount(), 5);
    EXPECT_EQ(pText->GetLineEntry(3), pText->GetEntryPosition(1));
    ASSERT_TRUE(pText->GetLineText(5, strText));
    EXPECT_EQ(strText, "one");
}

TEST_F(TextDisplayTest, TextDisplayEntryDropCapitalAndNameAbove)
{
    LoadText();
    CUIControlTextDisplay* pText = Text();
    // A drop capital: the indent of its width (5) lasts until the text lines
    // are taller than the name font (30): after the fourth line.
    pText->SetSeparator(CString());
    POSITION entry = pText->DisplayStringDefaultColors(
        CString("T"), CString("aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa"), -1,
        false);
    std::vector<uint16_t> indents;
    for (const SLine& line : LinesOf(*pText, entry))
        indents.push_back(line.nIndent);
    EXPECT_EQ(indents, (std::vector<uint16_t>{8, 8, 8, 8, 3, 3}));

    // The name on a line of its own; a hanging-indent limit ends a name's
    // indent after so many lines.
    pText->SetSeparator(CString(": "));
    pText->SetNameOnSameLine(false);
    entry = pText->DisplayStringDefaultColors(CString("Aldis"), CString("one"), -1, false);
    EXPECT_EQ(LinesOf(*pText, entry), (std::vector<SLine>{{"Aldis: ", "", 3}, {"", "one", 3}}));
    pText->SetNameOnSameLine(true);
    pText->SetHangingIndentLimit(1);
    entry = pText->DisplayStringDefaultColors(CString("Ab"), CString("one\ntwo"), -1, false);
    EXPECT_EQ(LinesOf(*pText, entry), (std::vector<SLine>{{"Ab: ", "one", 23}, {"", "two", 3}}));
}

// Not one character fits, or there is no font: every line still takes at
// least one character, and nothing divides by a font height of 0.
TEST_F(TextDisplayTest, TextDisplayEntryNarrowAndFontless)
{
    LoadText();
    CUIPanel* pPanel = Manager().GetPanel(0);
    auto* pNarrow = new CUIControlTextDisplay(pPanel, Record(textdisplaytest::TextArea(20, 0, 0, 1, 1, 0xFFFFFFFF)));
    pPanel->AddControl(pNarrow);
    POSITION entry = pNarrow->DisplayStringDefaultColors(CString("Ab"), CString("xy z"), -1, false);
    EXPECT_EQ(LinesOf(*pNarrow, entry), (std::vector<SLine>{{"Ab- ", "x", 23}, {"", "y", 23}, {"", "", 23}, {"", "z", 23}}));
    EXPECT_EQ(pNarrow->GetMaxLines(), 0);

    auto* pBare = new CUIControlTextDisplay(pPanel, Record(chu_writer::TextArea(21, 0, 0, 50, 20, "NOFONT")));
    pPanel->AddControl(pBare);
    EXPECT_EQ(pBare->GetFontHeight(), 1);
    EXPECT_EQ(pBare->GetMaxLines(), 20);
    entry = pBare->DisplayStringDefaultColors(CString(), CString("a long line that no font measures\nnext"), 3, false);
    EXPECT_EQ(LinesOf(*pBare, entry), (std::vector<SLine>{{"", "a long line that no font measures", 3}, {"", "next", 3}}));
    pBare->SetEntryColor(entry, 0x123456);
    EXPECT_EQ(pBare->GetLineAt(entry)->m_rgbTextColor, 0u) << "a font of the background's colour keeps its own";
    pBare->SetClipRect(CRect(0, 0, 1024, 768));
    EXPECT_TRUE(pBare->Render(true));
    pBare->OnMouseMove(CPoint(10, 1));
    EXPECT_EQ(pBare->GetHighlightedEntry(), entry);
}

TEST_F(TextDisplayTest, TextDisplayLimitRemovesTheOldestEntryWhole)
{
    LoadText();
    CUIControlTextDisplay* pText = Text();
    for (int i = 0; i < 257; i++)
        pText->DisplayStringDefaultColors(CString(), CString(("entry " + std::to_string(i) + "\nsecond").c_str()), i,
                                          false);
    EXPECT_EQ(pText->GetEntryCount(), 256);
    EXPECT_EQ(pText->GetLineCount(), 512);
    CString strName, strText;
    ASSERT_TRUE(pText->GetEntryText(0, strName, strText));
    EXPECT_EQ(strText, "entry 1 second");
    EXPECT_EQ(pText->GetLineAt(pText->GetLines()->GetHeadPosition())->m_nMarker, 1);
    EXPECT_EQ(pText->GetTopLineIndex(), 512 - 2 - 10) << "the last full page before the newest entry";

    // "String Buffer" outside 1 .. 32767 counts as 256.
    for (const auto& [nOption, nMax] : {std::pair{0, 256}, {1, 1}, {32767, 32767}, {32768, 256}, {-5, 256}})
        EXPECT_EQ(CUIControlTextDisplay::ValidMaxEntries(nOption), nMax) << nOption;
}

// 32767 entries of three lines each: the bar's 16-bit position stays in
// proportion to the text.
TEST_F(TextDisplayTest, TextDisplayLimitThirtyTwoThousandEntriesKeepTheThumbInRange)
{
    LoadText();
    CUIControlTextDisplay* pText = Text();
    CUIControlScrollBar* pBar = Bar();
    pText->SetMaxEntries(32767);
    for (int i = 0; i < 32767; i++)
        pText->DisplayStringDefaultColors(CString(), CString("a\nb\nc"), -1, false);
    ASSERT_EQ(pText->GetLineCount(), 3 * 32767);
    EXPECT_TRUE(pBar->IsScrollable());
    Updates(12);  // the last entry's lines scroll in
    EXPECT_EQ(pText->GetTopLineIndex(), 3 * 32767 - 10);
    EXPECT_GE(pBar->GetThumbOffset(), pBar->GetTravel() - 1) << "scaled down, the end rounds off by at most one";
    pText->SetTopLineByIndex(0);
    EXPECT_EQ(pBar->GetThumbOffset(), 0);
    pText->SetTopLineByIndex((3 * 32767 - 10) / 2);
    EXPECT_NEAR(pBar->GetThumbOffset(), pBar->GetTravel() / 2, 1);
}

TEST_F(TextDisplayTest, TextDisplaySmoothScrollInAndJump)
{
    LoadText();
    CUIControlTextDisplay* pText = Text();
    Fill(pText, 10);
    ASSERT_EQ(pText->GetTopLineIndex(), 0);
    // One more line at the last page: it scrolls in 3 pixels per update.
    Fill(pText, 1);
    EXPECT_EQ(pText->GetScrollDownRequests(), 1);
    std::vector<std::pair<int32_t, int32_t>> steps;
    for (int i = 0; i < 5; i++) {
        Updates(1);
        steps.push_back({pText->GetTopLineIndex(), pText->GetPixelOffset()});
    }
    EXPECT_EQ(steps, (std::vector<std::pair<int32_t, int32_t>>{{0, -3}, {0, -6}, {0, -9}, {1, 0}, {1, 0}}));
    // Three lines: the view starts at the last full page before them.
    pText->DisplayStringDefaultColors(CString(), CString("x\ny\nz"), -1, false);
    EXPECT_EQ(pText->GetTopLineIndex(), 1);
    EXPECT_EQ(pText->GetScrollDownRequests(), 3);
    Updates(12);
    EXPECT_EQ(pText->GetTopLineIndex(), 14 - 10);
    EXPECT_EQ(pText->GetPixelOffset(), 0);
    EXPECT_EQ(Bar()->GetThumbOffset(), Bar()->GetTravel());

    // The jump flag makes the new entry the top line at once.
    POSITION entry = pText->DisplayStringDefaultColors(CString(), CString("jump"), -1, true);
    EXPECT_EQ(pText->GetTopLine(), entry);
    EXPECT_EQ(pText->GetTopLineIndex(), 14);
    EXPECT_EQ(pText->GetScrollDownRequests(), 0);
}

TEST_F(TextDisplayTest, TextDisplaySmoothArrowsPagingAndThumb)
{
    CUIManager& manager = LoadText();
    CUIControlTextDisplay* pText = Text();
    Fill(pText, 30);
    pText->SetTopLineByIndex(0);
    // Paging by visible lines - 1, within the text.
    struct Step {
        bool bDown;
        int32_t nLines, nTop;
    };
    for (const Step& s : {Step{true, -1, 9}, {true, 100, 18}, {true, -1, 20}, {false, 3, 17}, {false, -1, 8},
                          {false, -1, 0}}) {
        if (s.bDown)
            pText->ScrollDown(s.nLines);
        else
            pText->ScrollUp(s.nLines);
        EXPECT_EQ(pText->GetTopLineIndex(), s.nTop) << s.bDown << " " << s.nLines;
    }
    // The trough pages too.
    manager.OnLButtonDown(185, 90);
    manager.OnLButtonUp(185, 90);
    EXPECT_EQ(pText->GetTopLineIndex(), 9);

    // The thumb's place: 20 lines of range over a travel of 50.
    for (const auto& [nThumb, nTop, nOffset] : {std::tuple{25, 10, 0}, {26, 10, -4}, {50, 20, 0}, {0, 0, 0}}) {
        pText->SetScrollPosition(nThumb, 50);
        EXPECT_EQ(pText->GetTopLineIndex(), nTop) << nThumb;
        EXPECT_EQ(pText->GetPixelOffset(), nOffset) << nThumb;
    }
    const int32_t nInvalidated = pText->GetInvalidateCount();
    pText->SetScrollPosition(0, 50);
    EXPECT_EQ(pText->GetInvalidateCount(), nInvalidated) << "the same place changes nothing";

    // Holding the up arrow at the first line asks for nothing; holding
    // down goes on past one line until it is released.
    pText->OnScrollUp();
    EXPECT_EQ(pText->GetScrollUpRequests(), 0);
    pText->OnScrollDown();
    pText->OnScrollDown();
    Updates(8);
    EXPECT_GE(pText->GetTopLineIndex(), 2);
    pText->StopScrollDown();
    Updates(8);
    const int32_t nStopped = pText->GetTopLineIndex();
    Updates(8);
    EXPECT_EQ(pText->GetTopLineIndex(), nStopped);
}

TEST_F(TextDisplayTest, TextDisplayDragAndClick)
{
    CUIManager& manager = LoadText();
    CClickedDisplay* pText = ClickedDisplay();
    for (int i = 0; i < 30; i++)
        pText->DisplayStringDefaultColors(CString(), CString("line"), -1, false);
    pText->SetTopLineByIndex(0);
    // A click without a drag reports the marker of the line under it.
    pText->SetEntryMarker(pText->GetEntryPosition(2), 42);
    manager.OnLButtonDown(100, 20 + 2 * kFontHeight + 5);
    EXPECT_EQ(manager.GetCapture(), pText);
    manager.OnLButtonUp(100, 20 + 2 * kFontHeight + 5);
    EXPECT_EQ(m_clicks, std::vector<int32_t>{42});
    EXPECT_EQ(manager.GetCapture(), nullptr);

    // Dragging the text up by 25 pixels: a line per font height, the rest
    // as the offset; the release is no click.
    manager.OnLButtonDown(100, 100);
    manager.OnMouseMove(100, 75);
    EXPECT_EQ(pText->GetTopLineIndex(), 2);
    EXPECT_EQ(pText->GetPixelOffset(), -5);
    manager.OnMouseMove(100, 60);
    EXPECT_EQ(pText->GetTopLineIndex(), 3);
    EXPECT_EQ(pText->GetPixelOffset(), -10);
    EXPECT_EQ(Bar()->GetThumbOffset(), 50 * 40 / 200) << "the bar follows the text: 40 of 200 pixels";
    manager.OnLButtonUp(100, 60);
    EXPECT_EQ(m_clicks, std::vector<int32_t>{42});
    // Dragged past the first line, the text springs back once released.
    pText->SetScrollPosition(0, 50);
    ASSERT_EQ(pText->GetPixelOffset(), 0);
    manager.OnLButtonDown(100, 30);
    manager.OnMouseMove(100, 38);
    EXPECT_EQ(pText->GetPixelOffset(), 8);
    manager.OnLButtonUp(100, 38);
    Updates(6);
    EXPECT_EQ(pText->GetPixelOffset(), 0);
}

TEST_F(TextDisplayTest, TextDisplayHoverHighlightsMarkedEntries)
{
    CUIManager& manager = LoadText();
    CUIControlTextDisplay* pText = Text();
    Fill(pText, 5);
    EXPECT_FALSE(pText->GetWantsMouseMove()) << "all lines fit: no pointer moves";
    POSITION marked =
        pText->DisplayString(CString(), CString("reply one\nreply two"), 0x123456, 0x654321, 9, false);
    Fill(pText, 10);
    EXPECT_TRUE(pText->GetWantsMouseMove());
    pText->SetTopLineByIndex(0);
    auto colours = [&](POSITION entry) {
        std::vector<uint32_t> v;
        for (POSITION pos = entry; pos != nullptr;) {
            const CUITextDisplayLine* pLine = pText->GetLines()->GetNext(pos);
            if (pLine->m_posEntry != entry)
                break;
            v.push_back(pLine->m_rgbNameColor), v.push_back(pLine->m_rgbTextColor);
        }
        return v;
    };
    // Line 1 has marker -1: nothing. Line 6 belongs to the marked entry.
    auto move = [&](int32_t y) {
        Pointer(100, y);
        manager.OnMouseMove(100, y);
    };
    move(20 + 1 * kFontHeight + 2);
    EXPECT_EQ(pText->GetHighlightedEntry(), nullptr);
    move(20 + 6 * kFontHeight + 2);
    EXPECT_EQ(pText->GetHighlightedEntry(), marked);
    EXPECT_EQ(colours(marked), std::vector<uint32_t>(4, 0xFFFFFF));
    // Off it: the colours come back.
    move(20 + 8 * kFontHeight + 2);
    EXPECT_EQ(pText->GetHighlightedEntry(), nullptr);
    EXPECT_EQ(colours(marked), (std::vector<uint32_t>{0x123456, 0x654321, 0x123456, 0x654321}));
    // The wheel goes to the area's bar once the pointer moved over it.
    EXPECT_EQ(m_screen.GetWheelTarget(), Bar());

    // A recolouring while highlighted waits for the highlight's end.
    pText->HighlightEntry(marked);
    pText->SetEntryColor(marked, 0x777777);
    EXPECT_EQ(colours(marked), std::vector<uint32_t>(4, 0xFFFFFF));
    pText->ClearHighlight();
    EXPECT_EQ(colours(marked), (std::vector<uint32_t>{0x123456, 0x777777, 0x123456, 0x777777}));
    // Removing the highlighted entry leaves nothing highlighted.
    pText->HighlightEntry(marked);
    pText->RemoveEntry(marked);
    EXPECT_EQ(pText->GetHighlightedEntry(), nullptr);
    EXPECT_EQ(pText->GetEntryCount(), 15);
}

TEST_F(TextDisplayTest, TextDisplayShareKeepsTheBottomLineAndSurvivesRemovals)
{
    LoadText();
    CUIPanel* pPanel = Manager().GetPanel(0);
    CUIControlTextDisplay* pLender = Text();
    auto* pSmall = new CUIControlTextDisplay(pPanel, Record(textdisplaytest::TextArea(20, 0, 0, 100, 50, 0xFFFFFFFF)),
                                             false);
    pPanel->AddControl(pSmall);
    EXPECT_EQ(pSmall->GetLines(), nullptr);
    EXPECT_EQ(pSmall->DisplayStringDefaultColors(CString(), CString("lost"), -1, false), nullptr);
    // A borrower of an empty list starts at the first entry its lender adds.
    pSmall->ShareLinesFrom(pLender);
    EXPECT_EQ(pSmall->GetTopLine(), nullptr);
    Fill(pLender, 30);
    EXPECT_EQ(pSmall->GetTopLine(), pLender->GetLines()->GetHeadPosition());
    pLender->ScrollToEnd();
    ASSERT_EQ(pLender->GetTopLineIndex(), 20);

    // The taller lender shows lines 20..29; the borrower shows 25..29.
    pSmall->ShareLinesFrom(pLender);
    EXPECT_EQ(pSmall->GetLines(), pLender->GetLines());
    EXPECT_EQ(pSmall->GetEntryCount(), 30);
    EXPECT_EQ(pSmall->GetTopLineIndex(), 25);
    EXPECT_EQ(pSmall->GetTopLineIndex() + pSmall->GetMaxLines(), pLender->GetTopLineIndex() + pLender->GetMaxLines());

    // At the limit the lender drops its oldest entry, the borrower's top.
    pSmall->SetTopLineByIndex(0);
    pLender->SetMaxEntries(30);
    Fill(pLender, 1);
    CString strText;
    ASSERT_NE(pSmall->GetTopLine(), nullptr);
    EXPECT_EQ(pSmall->GetLineAt(pSmall->GetTopLine())->m_strText, "line 1");
    EXPECT_EQ(pSmall->GetTopLineIndex(), 0);
    EXPECT_EQ(pSmall->GetEntryCount(), 30);
    pSmall->SetClipRect(CRect(0, 0, 1024, 768));
    EXPECT_TRUE(pSmall->Render(true));
    // An entry added through the borrower lands in the shared list.
    Fill(pSmall, 1);
    EXPECT_EQ(pLender->GetLineCount(), 31);

    // The lender goes first: the borrower is left without a list.
    ASSERT_TRUE(pPanel->RemoveControl(12));
    EXPECT_EQ(pSmall->GetLines(), nullptr);
    EXPECT_EQ(pSmall->GetLineCount(), 0);
    EXPECT_EQ(pSmall->GetTopLine(), nullptr);
    EXPECT_FALSE(pSmall->Render(true));
    pSmall->OnMouseMove(CPoint(10, 10));
    pSmall->ScrollDown(-1);
    pSmall->ActivateToolTip(true);
    EXPECT_EQ(pSmall->DisplayStringDefaultColors(CString(), CString("lost"), -1, false), nullptr);
}

