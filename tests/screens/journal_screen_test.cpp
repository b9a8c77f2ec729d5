// The journal screen in the running program over the home's save: chapter
// steps, the filter toggles, the notes editor and the popup stack, driven
// through SDL's event queue.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/install/journal_resources.h"
#include "game/GameJournal.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "one_member_save.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/record/ScreenRecord.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/sdl_events.h"

namespace {

class JournalScreenTest : public OneMemberSaveTest {
protected:
    // The home's save in chapter nChapter, the journal opened by its tab.
    void OpenJournal(int32_t nChapter)
    {
        LoadHomeSave();
        if (HasFatalFailure())
            return;
        GameObject()->SetChapter(nChapter);
        World()->SwitchToTab(2);
        ASSERT_EQ(Active(), static_cast<CEngine*>(Journal()));
        Step();
    }

    void ClickPlace(const start_resources::Place& p)
    {
        Idle();
        Click(p.x + 10, p.y + 10);
        Step();
    }

    void TypeText(const char* pszText)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, pszText, sizeof(event.text.text) - 1);
        sdl_events::Push(event);
        m_pApp->PumpEvents();
        Step();
    }

    // The lines of a text display joined by newlines, names before texts.
    static std::string Lines(const CUIControlTextDisplay* pText)
    {
        std::string out;
        if (pText == nullptr || pText->GetLines() == nullptr)
            return out;
        for (POSITION pos = pText->GetLines()->GetHeadPosition(); pos != nullptr;) {
            const CUITextDisplayLine* pLine = pText->GetLines()->GetNext(pos);
            out += std::string(pLine->m_strName) + std::string(pLine->m_strText) + "\n";
        }
        return out;
    }

    uint32_t TopPopupId() const
    {
        CUIPanel* pTop = Journal()->GetTopPopup();
        return pTop != nullptr ? pTop->GetId() : 0;
    }

    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    CScreenJournal* Journal() const { return m_pApp->GetJournalScreen(); }
    CGameJournal& Entries() const { return GameObject()->GetJournal(); }
};

TEST_F(JournalScreenTest, JournalChapterStep)
{
    OpenJournal(2);
    Journal()->SetCurrentChapter(1);
    Journal()->RefreshChapter();
    // Page Up goes on to the game's chapter and no further.
    for (int n = 0; n < 3; n++) {
        PressKey(SDLK_PAGEUP);
        Step();
    }
    EXPECT_EQ(Journal()->GetCurrentChapter(), 2);
    // The first letter is the drop capital: the line's name, with the
    // title's separator.
    EXPECT_EQ(Lines(Journal()->GetTitle()), "S alt and lanterns\n");
    // Page Down goes back to 1 and no further.
    for (int n = 0; n < 3; n++) {
        PressKey(SDLK_PAGEDOWN);
        Step();
    }
    EXPECT_EQ(Journal()->GetCurrentChapter(), 1);
    // The next step never passes 10, whatever the game's chapter.
    GameObject()->SetChapter(40);
    for (int n = 0; n < 12; n++)
        Journal()->NextChapter();
    EXPECT_EQ(Journal()->GetCurrentChapter(), 10);
    // Neither key works under a popup; Escape closes it, then leaves.
    Journal()->SetPopupMode(0);
    Journal()->OpenPopup(CScreenJournal::kOneButtonPopup);
    PressKey(SDLK_PAGEDOWN);
    Step();
    EXPECT_EQ(Journal()->GetCurrentChapter(), 10);
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_EQ(Journal()->GetTopPopup(), nullptr);
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(JournalScreenTest, JournalFilterToggle)
{
    OpenJournal(1);
    ASSERT_TRUE(Entries().AddEntryAt(journal_resources::kChapter2Title, 1, 100, CGameJournal::kInformation));
    Journal()->SetCurrentChapter(1);
    // The quest lists belong to the menu scripts: the display stays empty.
    for (uint32_t nFilter : {1u, 2u}) {
        ClickPlace(journal_resources::ToggleButton(nFilter));
        EXPECT_EQ(Journal()->GetCurrentFilter(), nFilter);
        EXPECT_EQ(Journal()->GetTextArea()->GetLineCount(), 0) << nFilter;
    }
    ClickPlace(journal_resources::ToggleButton(3));
    EXPECT_NE(Lines(Journal()->GetTextArea()).find("Salt and lanterns"), std::string::npos);
    // With filter 3 an empty line clicked only clears the new-note flag.
    const start_resources::Place area = journal_resources::EntryArea();
    Journal()->SetNewNote(true);
    Idle();
    Click(area.x + 10, area.y + area.h - 10);
    Step();
    EXPECT_EQ(Journal()->GetTopPopup(), nullptr);
    EXPECT_FALSE(Journal()->IsNewNote());
    // With filter 4 an empty line opens the editor for a new note.
    ClickPlace(journal_resources::ToggleButton(4));
    Idle();
    Click(area.x + 10, area.y + area.h - 10);
    Step();
    EXPECT_EQ(TopPopupId(), CScreenJournal::kNotesPopup);
    EXPECT_TRUE(Journal()->IsNewNote());
}

TEST_F(JournalScreenTest, JournalPopupStack)
{
    LoadHomeSave();
    ASSERT_FALSE(HasFatalFailure());
    // A paused single-player game stays paused after the journal closes.
    World()->TogglePauseGame(0, 1, 0);
    ASSERT_TRUE(World()->IsPaused());
    World()->SwitchToTab(2);
    Step();
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_TRUE(World()->IsPaused());
    // An unpaused one is paused while it is open and runs again after.
    World()->TogglePauseGame(0, 1, 0);
    ASSERT_FALSE(World()->IsPaused());
    World()->SwitchToTab(2);
    Step();
    EXPECT_TRUE(World()->IsPaused());
    // Popups stack; Return confirms the top message, the main panels come
    // back only when the last one closes.
    Journal()->SetPopupMode(0);
    Journal()->OpenPopup(CScreenJournal::kNotesPopup);
    Journal()->OpenPopup(CScreenJournal::kOneButtonPopup);
    EXPECT_EQ(TopPopupId(), CScreenJournal::kOneButtonPopup);
    PressKey(SDLK_RETURN);
    Step();
    EXPECT_EQ(TopPopupId(), CScreenJournal::kNotesPopup);
    Journal()->CloseAllPopups();
    EXPECT_EQ(Journal()->GetTopPopup(), nullptr);
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_FALSE(World()->IsPaused());
}

TEST_F(JournalScreenTest, JournalNotesEditor)
{
    OpenJournal(1);
    Journal()->SetCurrentChapter(1);
    ClickPlace(journal_resources::ToggleButton(4));
    // A new note typed and saved shows in the entry display.
    // The clicked line becomes the display's top line when the editor
    // closes: line 0 here.
    const start_resources::Place area = journal_resources::EntryArea();
    Idle();
    Click(area.x + 10, area.y + 1);
    Step();
    ASSERT_EQ(TopPopupId(), CScreenJournal::kNotesPopup);
    EXPECT_TRUE(Journal()->IsNewNote());
    TypeText("Lantern under the ford");
    ClickPlace(journal_resources::NotesButton(1));
    EXPECT_EQ(Journal()->GetTopPopup(), nullptr);
    EXPECT_NE(Lines(Journal()->GetTextArea()).find("Lantern under the ford"), std::string::npos);
    // A user note cannot be restored; with "Over Confirm Everything" its
    // deletion asks first.
    Idle();
    Click(area.x + 10, area.y + 1);  // the note's first line
    Step();
    ASSERT_EQ(TopPopupId(), CScreenJournal::kNotesPopup);
    EXPECT_FALSE(Journal()->IsNewNote());
    auto* pRestore = dynamic_cast<CUIControlButton*>(Journal()->GetManager()->GetPanel(9)->GetControl(3));
    ASSERT_NE(pRestore, nullptr);
    EXPECT_FALSE(pRestore->IsEnabled());
    GameObject()->GetOptions().m_bOverConfirmEverything = 1;
    ClickPlace(journal_resources::NotesButton(4));
    EXPECT_EQ(TopPopupId(), CScreenJournal::kTwoButtonPopup);
    ClickPlace(journal_resources::MessageButton(0));
    EXPECT_EQ(Journal()->GetTopPopup(), nullptr);
    EXPECT_EQ(Lines(Journal()->GetTextArea()).find("Lantern under the ford"), std::string::npos);
}

TEST_F(JournalScreenTest, JournalKeyBindings)
{
    OpenJournal(1);
    const auto bind = [this](int32_t n, uint32_t nKey) {
        for (int32_t i = 0; i < CVisGame::kKeyBindings; i++) {
            if (GameObject()->GetKeymapKey(i) == nKey)
                GameObject()->SetKeymapKey(i, 0);
        }
        GameObject()->SetKeymapKey(n, nKey);
        GameObject()->SetKeymapCtrl(n, false);
    };
    // A binding with Ctrl does not answer the key alone.
    bind(1, SDLK_k);
    GameObject()->SetKeymapCtrl(1, true);
    PressKey(SDLK_k);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Journal()));
    // Under a popup no binding is looked at.
    GameObject()->SetKeymapCtrl(1, false);
    Journal()->SetPopupMode(0);
    Journal()->OpenPopup(CScreenJournal::kOneButtonPopup);
    PressKey(SDLK_k);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Journal()));
    Journal()->CloseAllPopups();
    // Binding 1 opens the record screen.
    PressKey(SDLK_k);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetRecordScreen()));
}

}  // namespace
