// The message window's sizes, reply lines and picture button on the loaded
// world screen, driven by real clicks and pointer moves and checked on the
// drawn frame.

#include "game/VisGame.h"
#include "game/portrait_fixture.h"
#include "message_window_fixture.h"
#include "script/GameDialog.h"
#include "script/dlg_writer.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlMessageWindow.h"

namespace {

using message_window::kTextBlue;

class MessageWindowSizes : public message_window::MessageWindowTest {
protected:
    void Say(const char* psz) { m_pWorld->DisplayText(CString(), CString(psz), -1, 0); }
    CUIControlButton* Button(uint32_t nPanel, uint32_t nId) { return Control<CUIControlButton>(nPanel, nId); }
};

// A state with two replies, numbered 1 and 2 on lines two and three.
class MessageReplyLines : public MessageWindowSizes {
protected:
    void WriteFiles() override
    {
        dlg_writer::Dialog d;
        d.states = {{500, 0, 2, dlg_writer::kNone}};
        dlg_writer::Transition reply;
        reply.nFlags = 1;
        reply.nText = 501;
        d.transitions = {reply, reply};
        d.transitions[1].nText = 502;
        const std::vector<uint8_t> bytes = dlg_writer::Write(d);
        WriteOverride("OSTALK.dlg", std::string(bytes.begin(), bytes.end()));
    }
};

class MessagePictureButton : public MessageWindowSizes {
protected:
    void WriteFiles() override
    {
        WriteOverride("OSTPIC24.bmp", portrait_fixture::SolidBmp24(60, 10, 0x20A040));
        WriteOverride("OSTPIC8.bmp", portrait_fixture::SolidBmp8(30, 30, 0x20A040));
        Bytes row;
        for (int x = 0; x < 30; x++)
            row.insert(row.end(), {0xFF, 0x7F});
        const Bytes b16 = WriteBmp(30, 16, std::vector<Bytes>(30, row));
        WriteOverride("OSTPIC16.bmp", std::string(b16.begin(), b16.end()));
    }
};

}  // namespace

TEST_F(MessageWindowSizes, EachSizeButtonSwitchesPanelsAndTheSameLinesAreDrawnInTheNewWindow)
{
    Enter();
    Say("first");
    Say("second");
    ASSERT_EQ(m_pWorld->GetMessageText(), TextOf(4, 3));
    const CUITextDisplayLines* pLines = TextOf(4, 3)->GetLines();
    ASSERT_GT(CountIn(Frame(), 4, 3, kTextBlue), 0);

    // 4 to the large window, large to small, small back to large and large
    // to 4: each time only the new panel is up, its text area receives the
    // lines and draws the same list.
    struct Step {
        uint32_t nPanel, nButton, nNewPanel, nNewText;
    } steps[] = {{4, 2, 12, 1}, {12, 0, 7, 1}, {7, 0, 12, 1}, {12, 3, 4, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.nPanel << " button " << s.nButton);
        ClickControl(s.nPanel, s.nButton);
        EXPECT_FALSE(Panel(s.nPanel)->IsActive());
        EXPECT_TRUE(Panel(s.nNewPanel)->IsActive());
        ASSERT_EQ(m_pWorld->GetMessageText(), TextOf(s.nNewPanel, s.nNewText));
        EXPECT_EQ(TextOf(s.nNewPanel, s.nNewText)->GetLines(), pLines);
        const std::vector<uint32_t> px = Frame();
        EXPECT_GT(CountIn(px, s.nNewPanel, s.nNewText, kTextBlue), 0);
        EXPECT_EQ(CountIn(px, s.nPanel, s.nPanel == 4 ? 3 : 1, kTextBlue), 0);
        EXPECT_FALSE(Button(s.nPanel, s.nButton)->IsPressed());
    }
}

TEST_F(MessageWindowSizes, AStaleButtonDoesNothingAndAReleaseOutsideOnlyEndsThePress)
{
    Enter();
    Say("first");
    ClickControl(4, 2);
    ASSERT_EQ(m_pWorld->GetMessageText(), TextOf(12));
    // Panel 7 made active by other means: its button is not the current
    // window's, so it switches nothing.
    Panel(7)->SetActive(true);
    ClickControl(7, 0);
    EXPECT_TRUE(Panel(7)->IsActive());
    EXPECT_TRUE(Panel(12)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), TextOf(12));
    Panel(7)->SetActive(false);

    // Pressed on the large window's button, let go elsewhere.
    const CPoint pt = At(12, 0);
    Pump({sdl_events::Motion(pt.x + 2, pt.y + 2), Press(SDL_MOUSEBUTTONDOWN, pt.x + 2, pt.y + 2)});
    EXPECT_TRUE(Button(12, 0)->IsPressed());
    EXPECT_EQ(At(Frame(), pt.x + 2, pt.y + 2), buttontest::kFrame[1]);
    Pump({sdl_events::Motion(pt.x + 150, pt.y + 100), Press(SDL_MOUSEBUTTONUP, pt.x + 150, pt.y + 100)});
    EXPECT_FALSE(Button(12, 0)->IsPressed());
    EXPECT_EQ(Button(12, 0)->GetCurrentFrame(), Button(12, 0)->GetFrameUnpressed());
    EXPECT_TRUE(Panel(12)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), TextOf(12));
}

TEST_F(MessageWindowSizes, InASessionTheSmallWindowIs18AndGrowsTo22WithTheChatLine)
{
    Enter();
    OpenSession();
    Say("first");
    ClickControl(4, 2);
    ASSERT_TRUE(Panel(22)->IsActive());
    ClickControl(22, 0);
    ASSERT_TRUE(Panel(18)->IsActive());
    EXPECT_FALSE(Panel(7)->IsActive());
    Control<CUIControlEdit>(18, 3)->SetText("hail");
    ClickControl(18, 0);
    EXPECT_FALSE(Panel(18)->IsActive());
    EXPECT_TRUE(Panel(22)->IsActive());
    EXPECT_FALSE(Panel(12)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), TextOf(22));
    EXPECT_EQ(Control<CUIControlEdit>(22, 4)->GetText(), CString("hail"));
    EXPECT_GT(CountIn(Frame(), 22, 1, kTextBlue), 0);
}

TEST_F(MessageWindowSizes, PageUpAndPageDownReleaseTheSizeButtons)
{
    Enter();
    SetMode(1);
    for (int j = 0; j < CVisGame::kKeyBindings; j++)
        m_pGame->SetKeymapKey(j, 0), m_pGame->SetKeymapCtrl(j, false);
    Say("first");
    auto key = [this](SDL_Keycode nKey) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = nKey;
        Pump({event});
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        Pump({event});
    };
    key(SDLK_PAGEUP);
    EXPECT_FALSE(Panel(4)->IsActive());
    ASSERT_TRUE(Panel(12)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), TextOf(12));
    key(SDLK_PAGEDOWN);
    EXPECT_FALSE(Panel(12)->IsActive());
    ASSERT_TRUE(Panel(4)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), TextOf(4, 3));
    EXPECT_EQ(TextOf(4, 3)->GetEntryCount(), 1);
}

TEST_F(MessageWindowSizes, TheDialogWindowsShareBothTextAreas)
{
    Enter();
    // Panel 14's second text area borrows its lines, as the first does.
    auto* pSecond = new CUIControlTextDisplay(Panel(14), 3, false);
    pSecond->SetPosition(CPoint(0, 90));
    pSecond->SetSize(CSize(300, 60));
    Panel(14)->AddControl(pSecond);
    Panel(4)->SetActive(false);
    Panel(13)->SetActive(true);
    TextOf(13)->ShareLinesFrom(TextOf(4, 3));
    m_pWorld->SetMessageText(TextOf(13));
    m_pWorld->SetSecondMessageText(TextOf(13, 3));
    Say("spoken");
    TextOf(13, 3)->DisplayStringDefaultColors(CString(), "aside", -1, false);

    ClickControl(13, 0);
    EXPECT_FALSE(Panel(13)->IsActive());
    ASSERT_TRUE(Panel(14)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), TextOf(14));
    EXPECT_EQ(m_pWorld->GetSecondMessageText(), pSecond);
    EXPECT_EQ(TextOf(14)->GetLines(), TextOf(4, 3)->GetLines());
    EXPECT_EQ(pSecond->GetLines(), TextOf(13, 3)->GetLines());
    EXPECT_GT(CountIn(Frame(), 14, 1, kTextBlue), 0);

    ClickControl(14, 0);
    ASSERT_TRUE(Panel(13)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), TextOf(13));
    EXPECT_EQ(m_pWorld->GetSecondMessageText(), TextOf(13, 3));
    EXPECT_GT(CountIn(Frame(), 13, 3, kTextBlue), 0);
}

TEST_F(MessageReplyLines, OnlyInADialogTheReplyUnderThePointerLightsAndAClickChoosesIt)
{
    Enter();
    ClickControl(4, 2);  // the large window's text area shows the replies
    CUIControlTextDisplay* pText = TextOf(12);
    ASSERT_NE(dynamic_cast<CUIControlTextDisplayWorldMessages*>(pText), nullptr);
    const CRect r = pText->GetScreenRect();
    const uint32_t kHighlight = CUIControlTextDisplay::kHighlightColor;

    // Outside a dialog lines with markers neither light nor choose.
    m_pWorld->DisplayTextWithColors(CString(), "offered", kTextBlue, kTextBlue, 1, false);
    Pump({sdl_events::Motion(r.left + 8, r.top + 4)});
    EXPECT_EQ(CountIn(Frame(), 12, 1, kHighlight), 0);
    ClickApart(r.left + 8, r.top + 4);
    EXPECT_EQ(m_pWorld->GetDialog().GetChosenReply(), CGameDialog::kNoReply);
    pText->RemoveAll();

    CResRef name;
    name = "OSTALK";
    m_pWorld->GetDialog().Load(name, uint32_t(m_pMember->GetId()), uint32_t(m_pMember->GetId()), 0);
    ASSERT_TRUE(m_pWorld->GetDialog().SetState(0, m_pMember, 1, 0, 0));
    ASSERT_TRUE(m_pWorld->IsInDialog());
    ASSERT_EQ(pText->GetLineCount(), 3);
    const int32_t nLine = pText->GetFontHeight();
    const int32_t ySecond = r.top + 2 * nLine + nLine / 2;

    // Highlighted pixels on line n of the area.
    auto lit = [&](const std::vector<uint32_t>& px, int32_t n) {
        int32_t nLit = 0;
        for (int32_t y = r.top + n * nLine; y < r.top + (n + 1) * nLine; y++)
            for (int32_t x = r.left; x < r.right; x++)
                nLit += At(px, x, y) == kHighlight ? 1 : 0;
        return nLit;
    };
    EXPECT_EQ(lit(Frame(), 2), 0);
    Pump({sdl_events::Motion(r.left + 40, ySecond)});
    const std::vector<uint32_t> px = Frame();
    EXPECT_GT(lit(px, 2), 0);
    EXPECT_EQ(lit(px, 1), 0);
    // The speaker's line chooses nothing; the second reply is reply 1.
    ClickApart(r.left + 40, r.top + nLine / 2);
    EXPECT_EQ(m_pWorld->GetDialog().GetChosenReply(), CGameDialog::kNoReply);
    ClickApart(r.left + 40, ySecond);
    EXPECT_EQ(m_pWorld->GetDialog().GetChosenReply(), 1);
}

TEST_F(MessagePictureButton, OnlyA24Or8BitPictureIsDrawnCutToTheButton)
{
    Enter();
    ClickControl(4, 2);
    ClickControl(12, 0);
    auto* pPicture = Control<CUIControlButtonToggleWorldP7C4>(7, 4);
    ASSERT_NE(pPicture, nullptr);
    const CPoint pt = At(7, 4);
    const uint32_t nBlank = At(Frame(), pt.x + 5, pt.y + 5);

    struct Case {
        const char* pszName;
        bool bDrawn;
        CSize drawn;  // the picture cut to the 40 x 20 button
    } cases[] = {{"OSTPIC24", true, {40, 10}}, {"OSTPIC8", true, {30, 20}}, {"NONE", false, {}},
                 {"", false, {}},             {"OSTPIC16", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CResRef name;
        name = c.pszName;
        pPicture->SetPicture(name);
        const std::vector<uint32_t> px = Frame();
        int32_t nWide = 0, nHigh = 0;
        for (int32_t x = pt.x - 5; x < pt.x + 70; x++)
            nWide += At(px, x, pt.y + 5) != nBlank ? 1 : 0;
        for (int32_t y = pt.y - 5; y < pt.y + 40; y++)
            nHigh += At(px, pt.x + 5, y) != nBlank ? 1 : 0;
        EXPECT_EQ(nWide, c.drawn.cx);
        EXPECT_EQ(nHigh, c.drawn.cy);
    }

    // The click makes the stored line the first one shown.
    for (int i = 0; i < 12; i++)
        Say(("line " + std::to_string(i)).c_str());
    pPicture->SetLineIndex(4);
    ClickControl(7, 4);
    EXPECT_EQ(TextOf(7)->GetTopLineIndex(), 4);
}
