// An edit field and a scrolled editor of "GUITEST" under SDL's offscreen
// driver: real clicks, keys, text input and the clipboard through the
// application's pump, and the pixels read back.
#include <SDL.h>

#include "sdl_events.h"
#include "text_entry_fixture.h"
#include "video/VidMode.h"

using namespace entrytest;

namespace {

constexpr uint32_t kTextGrey = CUIControlEdit::kTextColor;

SDL_Event KeyEvent(uint32_t nType, SDL_Keycode nKey)
{
    SDL_Event event{};
    event.type = nType;
    event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = nKey;
    return event;
}

SDL_Event TextEvent(const char* pszText)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, pszText, sizeof(event.text.text));
    return event;
}

// The caret's red (0x1010FF), told from panel 0's pure red background.
bool IsCaret(uint32_t px)
{
    const uint32_t g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
    return (px & 0xFF) > 0xC0 && g >= 0x08 && g < 0x40 && b >= 0x08 && b < 0x40;
}

}  // namespace

class TextEntryOnScreen : public TextEntryTest {
protected:
    void Press(SDL_Keycode nKey)
    {
        sdl_events::Push(KeyEvent(SDL_KEYDOWN, nKey));
        sdl_events::Push(KeyEvent(SDL_KEYUP, nKey));
    }
    void ClickAt(int32_t x, int32_t y)
    {
        sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONDOWN, x, y));
        sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONUP, x, y));
    }
    std::vector<uint32_t> Frame()
    {
        EntryManager().InvalidateRect(nullptr);
        DrawClear();
        m_entry.Render();
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
    // Frames until the blinking caret shows inside r; its extent, or an
    // empty rectangle when it never did within two blinks.
    CRect CaretIn(const CRect& r)
    {
        const CRect rIn(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, 256), std::min(r.bottom, 256));
        const uint32_t nUntil = SDL_GetTicks() + 2500;
        while (SDL_GetTicks() < nUntil) {
            const std::vector<uint32_t> px = Frame();
            CRect found(256, 256, -1, -1);
            for (int32_t y = rIn.top; y < rIn.bottom; ++y)
                for (int32_t x = rIn.left; x < rIn.right; ++x)
                    if (IsCaret(px[size_t(y) * 256 + x]))
                        found = CRect(std::min(found.left, x), std::min(found.top, y), std::max(found.right, x),
                                      std::max(found.bottom, y));
            if (found.right >= 0)
                return found;
            SDL_Delay(20);
        }
        return CRect(0, 0, -1, -1);
    }
};

TEST_F(TextEntryOnScreen, TypedLinesTheCaretAndTheScrolledViewAreDrawn)
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    m_pApp->SelectEngine(&m_entry);
    if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
        pVidMode->SetWindowSize(256, 256);
    CUIControlTextEditorScrolled& editor = AddEditor();
    CUIControlEdit& edit = Edit();
    Panel(kEditorPanel)->SetPosition(CPoint(0, 160));  // below panel 0, inside the window
    const CPoint p0 = Panel(0)->GetPosition(), p5 = Panel(kEditorPanel)->GetPosition();
    ASSERT_EQ(p0, CPoint(0, 0));
    ASSERT_EQ(p5, CPoint(0, 160));

    // The edit field: a click, typed text, Backspace, a pasted word.
    sdl_events::Push(sdl_events::Exposed());
    ClickAt(p0.x + 30, p0.y + 47);
    sdl_events::Push(TextEvent("aaa"));
    sdl_events::Push(TextEvent("x"));
    Press(SDLK_BACKSPACE);
    m_pApp->PumpEvents();
    ASSERT_TRUE(edit.IsEditing());
    EXPECT_EQ(Str(edit.GetText()), "aaa");
    // The text starts at the field's text position + (1, 1): (13, 43).
    const CRect rField(p0.x + 10, p0.y + 40, p0.x + 160, p0.y + 60);
    const CRect rText = uitest::Extent(Frame(), kTextGrey, rField);
    EXPECT_EQ(rText.left, p0.x + 13);
    EXPECT_EQ(rText.Width(), 3 * kCharWidth - 2) << "three boxes";
    const CRect rCaret = CaretIn(rField);
    EXPECT_EQ(rCaret.left, rText.right + 2) << "the caret after the third character";

    // The editor: a click ends the field's editing; typed lines, a hard
    // break by Return and a paste by Ctrl+V from the clipboard.
    ClickAt(p5.x + 10, p5.y + 10);
    m_pApp->PumpEvents();  // SDL takes text events only while text input runs
    sdl_events::Push(TextEvent("aaaa bbbb cccc dddd eeee"));  // 24 characters: two lines
    Press(SDLK_RETURN);
    SDL_SetClipboardText("zz");
    sdl_events::Push(KeyEvent(SDL_KEYDOWN, SDLK_LCTRL));
    Press(SDLK_v);
    sdl_events::Push(KeyEvent(SDL_KEYUP, SDLK_LCTRL));
    m_pApp->PumpEvents();
    EXPECT_FALSE(edit.IsEditing());
    ASSERT_TRUE(editor.IsEditing());
    EXPECT_EQ(Str(editor.GetRawText()), "aaaa bbbb cccc dddd \reeee\nzz");
    EXPECT_EQ(editor.GetLineCount(), 3);

    const CRect rArea(p5.x + 5, p5.y + 5, p5.x + 120, p5.y + 90);
    std::vector<uint32_t> px = Frame();
    for (int32_t nLine = 0; nLine < 3; ++nLine) {
        const int32_t nWidths[] = {19 * kCharWidth - 2, 4 * kCharWidth - 2, 2 * kCharWidth - 2};
        const CRect rRow(rArea.left, rArea.top + 8 * nLine, rArea.right, rArea.top + 8 * nLine + 8);
        const CRect r = uitest::Extent(px, kTextGrey, rRow);
        EXPECT_EQ(r.left, rArea.left) << "line " << nLine;
        EXPECT_EQ(r.Width(), nWidths[nLine]) << "line " << nLine;
    }
    const CRect rEditorCaret = CaretIn(rArea);
    EXPECT_GE(rEditorCaret.top, rArea.top + 16) << "the caret on the third row";
    EXPECT_LT(rEditorCaret.top, rArea.top + 24);

    // Fifteen lines of 1 .. 15 characters: the view follows the cursor to
    // the last page, and its top row shows line 5.
    SDL_SetClipboardText("");
    m_entry.m_bShift = true;  // Shift+Delete without a selection empties it
    editor.OnKeyDown(SDLK_DELETE);
    m_entry.m_bShift = false;
    ASSERT_TRUE(editor.GetRawText().IsEmpty());
    for (int i = 1; i <= 15; ++i) {
        sdl_events::Push(TextEvent(std::string(size_t(i), 'a').c_str()));
        if (i < 15)
            Press(SDLK_RETURN);
    }
    m_pApp->PumpEvents();
    ASSERT_EQ(editor.GetLineCount(), 15);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 5);
    px = Frame();
    EXPECT_EQ(uitest::Extent(px, kTextGrey, CRect(rArea.left, rArea.top, rArea.right, rArea.top + 8)).Width(),
              6 * kCharWidth - 2)
        << "line 5 on top";
    EXPECT_EQ(uitest::Extent(px, kTextGrey, CRect(rArea.left, rArea.top + 72, rArea.right, rArea.top + 80)).Width(),
              15 * kCharWidth - 2)
        << "line 14 at the bottom";

    // Page Up from the last line scrolls a page back.
    Press(SDLK_PAGEUP);
    m_pApp->PumpEvents();
    EXPECT_EQ(editor.GetFirstVisibleLine(), 0);
    px = Frame();
    EXPECT_EQ(uitest::Extent(px, kTextGrey, CRect(rArea.left, rArea.top, rArea.right, rArea.top + 8)).Width(),
              kCharWidth - 2)
        << "line 0 on top";
}
