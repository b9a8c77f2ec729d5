// The world screen's message window and chat box on a panel file with every
// message panel: the small window giving way to the large one, the hidden
// interface, the dialog's one-shot scroll flag, the active panel's order
// and the half-typed chat line moving with the player between screens.

#include "messages/GameMessages.h"
#include "screens/journal/ScreenJournal.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "world_screen_fixture.h"

namespace {

using namespace world_screen_fixture;

// Panels 4 (text area 3, scroll bar 5) and 7, 12, 13, 14, 18, 22, 29, 30,
// 31 (text area 1); the session's panels with their chat boxes.
std::string MessagePanels()
{
    using namespace chu_writer;
    auto W = [](uint32_t nId, int16_t x, int16_t y, uint16_t w, uint16_t h) {
        return Window{nId, x, y, w, h, "", 0, {}};
    };
    Window small = W(4, 500, 300, 140, 100);
    small.controls = {TextArea(3, 0, 0, 120, 100, "NOFONT"), ScrollBar(5, 120, 0, 20, 100, "NOCELL", 3)};
    std::vector<Window> windows = {W(0, 0, 0, 40, 200), W(1, 600, 0, 40, 200), W(2, 0, 0, 1024, 768),
                                   W(3, 100, 440, 400, 40), small};
    const std::pair<uint32_t, int32_t> others[] = {{7, -1},  {12, -1}, {13, -1}, {14, -1}, {18, 3},
                                                   {22, 4},  {29, -1}, {30, 5},  {31, 5}};
    for (const auto& [nId, nChat] : others) {
        Window w = W(nId, 500, 200, 140, 200);
        w.controls = {TextArea(1, 0, 0, 140, 170, "NOFONT")};
        if (nChat >= 0)
            w.controls.push_back(Edit(uint32_t(nChat), 0, 175, 140, 20, "NOFONT", ""));
        windows.push_back(w);
    }
    const Bytes chu = Write(windows);
    return std::string(chu.begin(), chu.end());
}

class MessageWindowTest : public WorldScreenTest {
protected:
    void SetUp() override
    {
        WorldScreenTest::SetUp();
        WriteOverride("GUIW.chu", MessagePanels());
        WriteOverride("GUIW10.chu", MessagePanels());
    }
    void TearDown() override
    {
        if (m_pApp != nullptr && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        WorldScreenTest::TearDown();
    }
    void OpenSession()
    {
        const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0, kNames);
    }
    CUIControlTextDisplay* Text(uint32_t nPanel)
    {
        return dynamic_cast<CUIControlTextDisplay*>(Panel(nPanel)->GetControl(nPanel == 4 ? 3 : 1));
    }
    CUIControlEdit* Box(uint32_t nPanel)
    {
        return dynamic_cast<CUIControlEdit*>(Panel(nPanel)->GetControl(uint32_t(CScreenWorld::GetChatEditControlId(int32_t(nPanel)))));
    }
    POSITION Say(const char* pszText, uint8_t bScrollToTop = 0)
    {
        return m_pWorld->DisplayText(CString(), CString(pszText), -1, bScrollToTop);
    }
};

using MessageWindowFeed = MessageWindowTest;
using ChatBoxHandOver = MessageWindowTest;

}  // namespace

TEST_F(MessageWindowFeed, ATwoLineEntryStaysSmallAThreeLineOneOpensTheLargeWindow)
{
    Enter();
    ASSERT_EQ(m_pWorld->GetMessageText(), Text(4));
    const POSITION first = Say("one\ntwo");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(4)->GetEntryLineCount(first), 2u);
    EXPECT_TRUE(Panel(4)->IsActive());
    EXPECT_FALSE(Panel(12)->IsActive());

    const POSITION second = Say("a\nb\nc");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(Panel(4)->IsActive());
    EXPECT_TRUE(Panel(12)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), Text(12));
    EXPECT_EQ(Text(12)->GetLineCount(), 5) << "the large window shows the earlier lines too";
    EXPECT_EQ(m_pWorld->GetWheelTarget(), nullptr) << "the large text area names no scroll bar";
    // Further lines go only to the large window's text area.
    Say("more");
    EXPECT_EQ(Text(12)->GetLineCount(), 6);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 12);
}

TEST_F(MessageWindowFeed, AHiddenInterfaceKeepsTheSmallWindowAndAColouredEntryLeadsTheLargeOne)
{
    Enter();
    m_pWorld->HideInterface();
    Say("a\nb\nc");
    EXPECT_TRUE(Panel(4)->IsActive());
    EXPECT_FALSE(Panel(12)->IsActive());
    EXPECT_EQ(Text(4)->GetLineCount(), 3);
    m_pWorld->ShowInterface();
    // After the switch a coloured entry is the large window's first line.
    m_pWorld->DisplayTextWithColors(CString(), CString("x\ny\nz"), 0xFF, 0xFF00, -1, false);
    ASSERT_TRUE(Panel(12)->IsActive());
    EXPECT_EQ(Text(12)->GetTopLineIndex(), 3);
}

TEST_F(MessageWindowFeed, AnArmedSuppressionOutlivesAMessageWithoutTheRequest)
{
    Enter();
    for (int n = 0; n < 10; n++)
        Say("line");
    m_pWorld->SetScrollCancel(true);
    Say("plain");
    EXPECT_TRUE(m_pWorld->IsScrollCancel());
    const int32_t nTop = Text(4)->GetTopLineIndex();
    Say("asks for the top", 1);
    EXPECT_FALSE(m_pWorld->IsScrollCancel());
    EXPECT_EQ(Text(4)->GetTopLineIndex(), nTop) << "shown without the scroll";
    // Unarmed, the request is met.
    const POSITION pos = Say("asks again", 1);
    EXPECT_EQ(Text(4)->GetTopLine(), pos);
    EXPECT_EQ(m_pWorld->GetMessageTopLine(), pos);
}

TEST_F(MessageWindowFeed, NothingIsShownWithoutAGameInProgressOrWithDisplayTextOff)
{
    Enter();
    m_pGame->GetOptions().m_bDisableDisplayText = 1;
    EXPECT_EQ(Say("off"), nullptr);
    m_pGame->GetOptions().m_bDisableDisplayText = 0;
    const POSITION pos = Say("on");
    ASSERT_NE(pos, nullptr);
    m_pWorld->SetMessageEntryMarker(pos, 7);
    EXPECT_EQ(Text(4)->GetLineAt(pos)->m_nMarker, 7);
    m_pWorld->RemoveMessageEntry(pos);
    EXPECT_EQ(Text(4)->GetLineCount(), 0);
    m_pGame->SetGameLoaded(0);
    EXPECT_EQ(Say("no game"), nullptr);
    EXPECT_EQ(m_pWorld->GetMessageTopLine(), nullptr);
    EXPECT_EQ(Text(4)->GetLineCount(), 0);
    m_pGame->SetGameLoaded(1);
}

TEST_F(MessageWindowFeed, AnEntryIsNamedByItsPositionAcrossTheSwitchUntilTheLimitDropsIt)
{
    Enter();
    const POSITION reply = m_pWorld->DisplayTextWithColors(CString("    1:"), CString("Who goes there?"), 0xFF,
                                                           0xFF, 1, false);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(Text(4)->GetLineAt(reply)->m_nMarker, 1);
    // The large window takes the one list: the position still names it.
    Say("a\nb\nc");
    ASSERT_EQ(m_pWorld->GetMessageText(), Text(12));
    m_pWorld->SetMessageEntryMarker(reply, 2);
    EXPECT_EQ(Text(12)->GetLineAt(reply)->m_nMarker, 2);
    m_pWorld->RemoveMessageEntry(reply);
    EXPECT_EQ(Text(12)->GetLineCount(), 3);
    EXPECT_EQ(Text(12)->GetEntryCount(), 1);

    // An entry the limit dropped: its kept position, whose line is gone,
    // changes nothing.
    Text(12)->SetMaxEntries(2);
    const POSITION kept = Say("kept\ntoo long");
    Say("second");
    Say("third");
    ASSERT_EQ(Text(12)->GetEntryCount(), 2);
    CString strName, strText;
    ASSERT_TRUE(Text(12)->GetEntryText(0, strName, strText));
    ASSERT_STREQ(strText, "second");
    m_pWorld->RemoveMessageEntry(kept);
    m_pWorld->SetMessageEntryMarker(kept, 4);
    m_pWorld->SetMessageEntryColor(kept, 0xFF);
    EXPECT_EQ(Text(12)->GetEntryCount(), 2);
    EXPECT_EQ(Text(12)->GetLineCount(), 2);
}

TEST_F(MessageWindowFeed, StringAndStringReferenceMessagesShowTheirLinesAlike)
{
    Enter();
    const uint32_t nName = Text(4)->GetNameColor(), nText = Text(4)->GetTextColor();
    CString strWant;
    m_pApp->FetchString(strWant, 72046);
    CMessageDisplayTextStrings strings("Ilsabet", "The gate holds.", 0xFF, 0xC8FFC8, 3, m_pMember->GetId(),
                                       m_pMember->GetId());
    strings.m_bOverHead = 1;
    strings.Run();
    CMessageDisplayText strref(-1, 72046, 0, 0x96F5F5, 3, m_pMember->GetId(), m_pMember->GetId());
    strref.m_bSound = 0;
    strref.Run();
    ASSERT_EQ(Text(4)->GetEntryCount(), 2);
    for (int32_t n = 0; n < 2; n++) {
        CString strName, strText;
        ASSERT_TRUE(Text(4)->GetEntryText(n, strName, strText));
        EXPECT_STREQ(strName, n == 0 ? "Ilsabet" : "") << n;
        EXPECT_STREQ(strText, n == 0 ? CString("The gate holds.") : strWant) << n;
        const CUITextDisplayLine* pLine = Text(4)->GetLineAt(Text(4)->GetEntryPosition(n));
        EXPECT_EQ(pLine->m_nMarker, 3) << n;
        EXPECT_EQ(pLine->m_rgbNameColor, nName) << "the window's own colours";
        EXPECT_EQ(pLine->m_rgbTextColor, nText);
    }
    // Asked to, the line floats over the creature in the message's colour.
    EXPECT_STREQ(m_pMember->GetFloatingText(), "The gate holds.");
    EXPECT_EQ(m_pMember->GetFloatingTextColor(), 0xC8FFC8u);
    // Display text off: no line.
    m_pGame->GetOptions().m_bDisableDisplayText = 1;
    strings.Run();
    EXPECT_EQ(Text(4)->GetEntryCount(), 2);
    m_pGame->GetOptions().m_bDisableDisplayText = 0;
}

TEST_F(MessageWindowFeed, TheActivePanelFollowsItsOrderWithFourWhenNoneIs)
{
    Enter();
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 4);
    Panel(4)->SetActive(false);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 4) << "4 also when it is inactive";
    Panel(13)->SetActive(true);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 13);
    Panel(14)->SetActive(true);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 14);
    Panel(12)->SetActive(true);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 12);
    Panel(7)->SetActive(true);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 7);
    Panel(29)->SetActive(true);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 29);
    // In a session 18 stands for 7 and 29 and comes first.
    OpenSession();
    Panel(22)->SetActive(true);
    Panel(30)->SetActive(true);
    Panel(18)->SetActive(true);
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 18);
    EXPECT_EQ(CScreenWorld::GetConfirmPanelId(), 26);
    EXPECT_EQ(CScreenWorld::GetChatEditControlId(12), -1);
}

TEST_F(ChatBoxHandOver, TheChatOpensOnlyInASessionAndTakesTheKeyboard)
{
    Enter();
    m_pWorld->OpenChat();
    m_pWorld->FocusChatEditBox();
    EXPECT_TRUE(Panel(4)->IsActive()) << "no session: no chat";
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), nullptr);
    OpenSession();
    m_pWorld->HideInterface();
    Say("before");
    m_pWorld->OpenChat();
    EXPECT_FALSE(m_pWorld->IsInterfaceHidden());
    EXPECT_FALSE(Panel(4)->IsActive());
    EXPECT_TRUE(Panel(22)->IsActive());
    EXPECT_EQ(m_pWorld->GetMessageText(), Text(22));
    EXPECT_EQ(Text(22)->GetLineCount(), 1);
    EXPECT_TRUE(Box(22)->GetText().IsEmpty());
    m_pWorld->FocusChatEditBox();
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), Box(22));
    EXPECT_TRUE(m_pWorld->IsChatEditBoxTyping());
}

TEST_F(ChatBoxHandOver, AHalfTypedLineAndItsFocusSurviveAScreenChange)
{
    Enter();
    OpenSession();
    m_pWorld->OpenChat();
    m_pWorld->FocusChatEditBox();
    Box(22)->SetText(CString("half a li"));
    CString strText;
    int32_t nState = 0;
    m_pWorld->GetChatEditBoxStatus(strText, nState);
    EXPECT_STREQ(strText, "half a li");
    EXPECT_EQ(nState, 1);
    m_pApp->SelectEngine(m_pApp->GetJournalScreen());
    // Meanwhile the large window gave way to the small one again.
    Panel(22)->SetActive(false);
    Panel(4)->SetActive(true);
    m_pWorld->SetMessageText(Text(4));
    Box(22)->SetText(CString());
    EXPECT_EQ(m_pWorld->GetActiveMessagePanel(), 4);
    m_pWorld->GetChatEditBoxStatus(strText, nState);
    EXPECT_TRUE(strText.IsEmpty()) << "panel 4 has no chat box";
    // Back on the world screen with what the screen switch carried.
    m_pApp->SelectEngine(m_pWorld);
    m_pWorld->SetChatEditBoxStatus(CString("half a li"), 1);
    EXPECT_TRUE(Panel(22)->IsActive());
    EXPECT_STREQ(Box(22)->GetText(), "half a li");
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), Box(22));
    // Nothing typed: the small window stays.
    Panel(22)->SetActive(false);
    Panel(4)->SetActive(true);
    m_pWorld->SetChatEditBoxStatus(CString(), 0);
    EXPECT_TRUE(Panel(4)->IsActive());
}

TEST_F(ChatBoxHandOver, CopyingMovesTheTextAndTheKeyboardOrEmptiesTheTarget)
{
    Enter();
    OpenSession();
    Panel(22)->SetActive(true);
    Box(22)->SetText(CString("hello"));
    m_pWorld->GetManager()->SetCapture(Box(22), 2);
    m_pWorld->CopyChatEditBox(22, 18);
    EXPECT_STREQ(Box(18)->GetText(), "hello");
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), Box(18));
    m_pWorld->CopyChatEditBox(4, 30);
    EXPECT_TRUE(Box(30)->GetText().IsEmpty());
    m_pWorld->CopyChatEditBox(18, 12);  // no box there: nothing
    EXPECT_EQ(m_pWorld->GetManager()->GetCapture(), Box(18));
}
