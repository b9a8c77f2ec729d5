// The one-line edit field: typing against the byte limit, digits only,
// Escape, ending by an outside click, the history and the clipboard.
#include "text_entry_fixture.h"

using namespace entrytest;

class EditFieldTyping : public TextEntryTest {};
class EditFieldHistory : public TextEntryTest {};
class EditFieldClipboard : public TextEntryTest {};

namespace {

// A point inside the field's text area, in panel 0's coordinates.
constexpr int32_t kInsideX = 10 + 2 + 20, kInsideY = 40 + 2 + 5;

}  // namespace

TEST_F(EditFieldTyping, FactoryBuildsTheFieldAndAClickStartsEditingWithTheHooks)
{
    CUIControlEdit& edit = Edit();
    EXPECT_FALSE(edit.IsEditing());
    EXPECT_EQ(edit.GetCaret(), -1);
    Click(0, kInsideX, kInsideY);
    EXPECT_TRUE(edit.IsEditing());
    EXPECT_EQ(EntryManager().GetCapture(), &edit);
    EXPECT_EQ(EntryManager().GetCaptureKind(), CUIManager::kCaptureKeyboard);
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(m_entry.m_log, std::vector<std::string>{"start 0"});
    Type("ab");
    EXPECT_EQ(Str(edit.GetText()), "ab");
    EXPECT_EQ(edit.GetCaret(), 2);
    Keys({SDLK_RETURN});
    EXPECT_FALSE(edit.IsEditing());
    EXPECT_EQ(edit.GetCaret(), -1);
    EXPECT_EQ(EntryManager().GetCapture(), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(m_entry.m_log, (std::vector<std::string>{"start 0", "end"}));
}

TEST_F(EditFieldTyping, TheLimitCountsTheCaretNotTheLength)
{
    CUIControlEdit& edit = Edit();
    Click(0, kInsideX, kInsideY);
    Type(std::string(140, 'a'));
    EXPECT_EQ(edit.GetText().GetLength(), 139) << "the 140th is refused: 139 + 1 is not below 140";

    // Caret at 10 in a 139-byte text: 10 + 1 < 140, so it goes in.
    Keys({SDLK_HOME});
    for (int i = 0; i < 10; ++i)
        Keys({SDLK_RIGHT});
    ASSERT_EQ(edit.GetCaret(), 10);
    Type("b");
    EXPECT_EQ(edit.GetText().GetLength(), 140);
    EXPECT_EQ(edit.GetText()[10], 'b');
    EXPECT_EQ(edit.GetCaret(), 11);
    // The text is fitted: only what fits the 140-pixel mosaic less 2 shows.
    EXPECT_GT(edit.GetFirstVisible(), 0);
}

TEST_F(EditFieldTyping, EscapeRestoresTheTextEditingBeganWith)
{
    CUIControlEdit& edit = Edit();
    edit.SetText("keep");
    Click(0, kInsideX, kInsideY);
    Type("xyz");
    Keys({SDLK_BACKSPACE});
    EXPECT_EQ(Str(edit.GetText()), "keepxy");
    Keys({SDLK_ESCAPE});
    EXPECT_EQ(Str(edit.GetText()), "keep");
    EXPECT_FALSE(edit.IsEditing());
}

TEST_F(EditFieldTyping, ClickingAButtonWhileEditingEndsEditingFirst)
{
    CUIControlEdit& edit = Edit();
    Click(0, kInsideX, kInsideY);
    Type("go");
    m_entry.m_log.clear();
    const CPoint at = Panel(0)->GetPosition();
    EntryManager().OnLButtonDown(at.x + 170, at.y + 130);
    EXPECT_FALSE(edit.IsEditing());
    EXPECT_EQ(m_entry.m_log, std::vector<std::string>{"end"});
    EXPECT_EQ(EntryManager().GetCapture(), Panel(0)->GetControl(kButtonId)) << "then the button took the press";
    EXPECT_EQ(Str(edit.GetText()), "") << "the generic field restores its text on a click elsewhere";
}

TEST_F(EditFieldTyping, AClickInsideWhileEditingPlacesTheCaretByCharacterWidths)
{
    CUIControlEdit& edit = Edit();
    Click(0, kInsideX, kInsideY);
    Type("abcdef");
    // 12 pixels into the text: a (5) and b (5) fit, c would make it negative.
    EntryManager().OnLButtonDown(Panel(0)->GetPosition().x + 10 + 2 + 12, Panel(0)->GetPosition().y + kInsideY);
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_TRUE(edit.IsEditing());
}

TEST_F(EditFieldTyping, DigitModeTakesDigitsOnly)
{
    CUIControlEdit& digits = Edit(kDigitsId);
    Click(0, 20, 65 + 5);
    ASSERT_TRUE(digits.IsEditing());
    EXPECT_EQ(m_entry.m_log.back(), "start 2");
    Type("7x8");
    EXPECT_EQ(Str(digits.GetText()), "78");
}

TEST_F(EditFieldTyping, BackspaceOnATrailByteRemovesTheWholeCharacter)
{
    SetSystemCodePage(932);
    SetDoubleByteText(true);
    CUIControlEdit& edit = Edit();
    edit.SetText("a\x82\xA0");
    Click(0, kInsideX, kInsideY);
    ASSERT_EQ(edit.GetCaret(), 3);
    Keys({SDLK_LEFT});
    EXPECT_EQ(edit.GetCaret(), 1) << "Left steps off the trail byte";
    Keys({SDLK_RIGHT});
    EXPECT_EQ(edit.GetCaret(), 3) << "Right steps over both bytes";
    Keys({SDLK_BACKSPACE});
    EXPECT_EQ(Str(edit.GetText()), "a");
    EXPECT_EQ(edit.GetCaret(), 1);
}

TEST_F(EditFieldHistory, UpAndDownWalkTheConfirmedTexts)
{
    // A screen that keeps history and empties the field after each text.
    class CChatField : public CUIControlEdit {
    public:
        using CUIControlEdit::CUIControlEdit;
        void OnEnter(const CString& strText) override
        {
            m_confirmed.push_back(Str(strText));
            SetText("");
        }
        std::vector<std::string> m_confirmed;
    };
    CUIPanel* pPanel = Panel(0);
    const CRecordBuffer record(EditRecord(40, 10, 90, 150, 20));
    auto* pField = new CChatField(pPanel, record.Get(), false);
    pPanel->AddControl(pField);
    pField->SetHistoryCount(10);
    pField->SetReleaseOnReturn(false);
    Click(0, 30, 95);
    ASSERT_TRUE(pField->IsEditing());
    for (const char* psz : {"A", "B", "C"}) {
        Type(psz);
        Keys({SDLK_RETURN});
    }
    EXPECT_EQ(pField->m_confirmed, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(pField->IsEditing()) << "Return does not release this field";
    EXPECT_EQ(Str(pField->GetHistory(0)), "C");
    Keys({SDLK_UP});
    EXPECT_EQ(Str(pField->GetText()), "B") << "entry 0 (C) is skipped";
    Keys({SDLK_UP});
    EXPECT_EQ(Str(pField->GetText()), "A");
    EXPECT_EQ(pField->GetCaret(), 1);
    Keys({SDLK_UP});
    EXPECT_EQ(Str(pField->GetText()), "A") << "nothing older";
    Keys({SDLK_DOWN});
    EXPECT_EQ(Str(pField->GetText()), "B");
}

TEST_F(EditFieldClipboard, PastesCopiesAndTheCutAt140)
{
    CUIControlEdit& edit = Edit();
    edit.SetText("abcd");
    Click(0, kInsideX, kInsideY);
    Keys({SDLK_HOME, SDLK_RIGHT, SDLK_RIGHT});
    ASSERT_EQ(edit.GetCaret(), 2);
    SDL_SetClipboardText("XY");

    m_entry.m_bShift = true;  // Shift+Insert: the caret stays before the paste
    Keys({SDLK_INSERT});
    m_entry.m_bShift = false;
    EXPECT_EQ(Str(edit.GetText()), "abXYcd");
    EXPECT_EQ(edit.GetCaret(), 2);

    m_entry.m_bCtrl = true;  // Ctrl+V: after it
    Keys({SDLK_v});
    EXPECT_EQ(Str(edit.GetText()), "abXYXYcd");
    EXPECT_EQ(edit.GetCaret(), 4);

    Keys({SDLK_c});  // Ctrl+C copies the whole text
    EXPECT_EQ(Clipboard(), "abXYXYcd");
    SDL_SetClipboardText("");
    Keys({SDLK_INSERT});
    EXPECT_EQ(Clipboard(), "abXYXYcd") << "Ctrl+Insert copies too";

    m_entry.m_bShift = true;  // Ctrl+Shift does nothing
    SDL_SetClipboardText("Q");
    Keys({SDLK_v});
    EXPECT_EQ(Str(edit.GetText()), "abXYXYcd");
    m_entry.m_bShift = false;

    // A paste past 140 bytes is cut there, the caret with it.
    SDL_SetClipboardText(std::string(200, 'z').c_str());
    Keys({SDLK_v});
    m_entry.m_bCtrl = false;
    EXPECT_EQ(edit.GetText().GetLength(), 140);
    EXPECT_EQ(edit.GetCaret(), 140);
    EXPECT_EQ(Str(edit.GetText()).substr(0, 4), "abXY");
}
