#pragma once

// The journal: the party's entries and notes one chapter at a time,
// filtered by quest state, with a notes editor. The journal's data belongs
// to the game's CGameJournal; the screen only chooses, shows and edits.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/PtrList.h"
#include "screens/common/ScreenCommon.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "video/VidFont.h"

class CUIControlTextDisplay;
class CUIPanel;

class CScreenJournal : public CScreenBase {
public:
    static constexpr int32_t kLastChapter = 10;
    static constexpr uint32_t kSidePanel = 0, kPortraitPanel = 1, kMainPanel = 2;
    static constexpr uint32_t kOneButtonPopup = 7, kTwoButtonPopup = 8, kNotesPopup = 9;
    static constexpr uint32_t kEntries = 1, kScrollBar = 2, kTitle = 5, kFirstToggle = 6, kLastToggle = 9,
                              kAddNote = 10, kNoteLabel = 0x1000000A;
    static constexpr uint32_t kAddNoteText = 45488;
    static constexpr uint32_t kMessageText = 3, kEditor = 0, kEditorScrollBar = 5, kDateLabel = 0x10000005;
    static constexpr uint32_t kSaveText = 11973, kCancelText = 13727, kRestoreText = 2240, kDeleteText = 13957;
    static constexpr uint32_t kRestQuestion = 15358, kRestText = 17199, kDeleteQuestion = 57669;
    static constexpr uint32_t kEditorTextColor = 0x21212C, kEditorSecondColor = 0x668A96;

    CScreenJournal() = default;

    // The shared slots of the game screens.
    CFullKeyTable m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()

    // ---- Engine slots ----
    void EngineInitialized() override;
    void EngineActivated() override;
    void EngineDeactivated() override;
    void OnKeyDown(int32_t nKeys) override;
    void OnLeaveEngine() override { CloseAllPopups(); }

    // Stores the chapter shown and publishes it to the menus as the SQL
    // global 'current_quest_chapter'.
    void SetCurrentChapter(int32_t nChapter);
    int32_t GetCurrentChapter() const { return m_nCurrentChapter; }
    // The chapter before or after the shown one: never below 1, never past
    // the game's "CHAPTER" nor 10.
    void PreviousChapter();
    void NextChapter();
    // Rebuilds the whole chapter view: title, toggles, entries, scrolling.
    void RefreshChapter();

    // 1 open quests, 2 finished quests (both shown by the menu scripts),
    // 3 information, 4 notes.
    uint8_t GetCurrentFilter() const { return m_nCurrentFilter; }
    void SetCurrentFilter(uint8_t nFilter) { m_nCurrentFilter = nFilter; }
    // Kept in 1..4.
    void SetQuestStateFilter(uint8_t nFilter);
    // The filter chosen by a toggle: stored, published as the SQL global
    // 'current_quest_state', then the view rebuilt.
    void ChooseQuestStateFilter(uint8_t nFilter);
    // 0 sorts the entries by time, anything else by text.
    uint32_t GetSortMode() const { return m_nSortMode; }
    void SetSortMode(uint32_t nMode) { m_nSortMode = nMode; }
    void SetSortFlag(uint32_t nFlag) { m_nSortMode = nFlag; }
    uint32_t GetSelectedEntry() const { return m_nSelectedEntry; }
    void SetSelectedEntry(uint32_t n) { m_nSelectedEntry = n; }
    int32_t GetClickedLine() const { return m_nClickedLine; }
    void SetClickedLine(int32_t n) { m_nClickedLine = n; }
    void SetNewNote(bool bNew) { m_bNewNote = bNew ? 1 : 0; }
    bool IsNewNote() const { return m_bNewNote != 0; }
    void SetPendingDelete(uint32_t n) { m_nPendingDelete = n; }
    uint32_t GetPendingDelete() const { return m_nPendingDelete; }

    // ---- Popups ----
    CUIPanel* GetTopPopup() const;
    void OpenPopup(uint32_t nPanel);
    void ClosePopup();
    void CloseAllPopups();
    void CancelPopup() { ClosePopup(); }
    void ConfirmPopup();
    // The message popups' buttons, by the popup mode: 0 information,
    // 1 rest confirmation, 2 note deletion confirmation.
    void OnPopupButton(uint32_t nButton);
    void SetPopupMode(uint32_t nMode) { m_nPopupMode = nMode; }
    uint32_t GetPopupMode() const { return m_nPopupMode; }
    void SetPopupMessage(uint32_t nStrref) { m_nPopupMessage = nStrref; }
    void SetPopupButtonStrref(uint32_t nButton, uint32_t nStrref);
    uint32_t GetPopupButtonStrref(uint32_t nButton) const;
    // The rest binding: a rest at once, after a confirmation, or the reason
    // the party cannot rest.
    void OnRestKey();
    // The notes editor's buttons 1 save, 2 cancel, 3 restore, 4 delete.
    void OnNotesButton(uint32_t nButton);
    // A click on a line of the entry display (-1 outside any line).
    void OnEntryLineClicked(int32_t nLine);

    // The journal's text area: control 1 of panel 2; null before the
    // screen's layout is loaded.
    CUIControlTextDisplay* GetTextArea();
    CUIControlTextDisplay* GetTitle();

private:
    CUIPanel* Panel(uint32_t nPanel) { return m_manager.IsLoaded() ? m_manager.GetPanel(nPanel) : nullptr; }
    void ActOnKeyBinding(uint32_t nKey);
    void InitMessagePopup(CUIPanel& panel);
    void InitNotesPopup(CUIPanel& panel);
    // The list index of the entry being edited in the shown chapter.
    uint32_t EditedEntry() const;
    bool ConfirmEverything() const;
    void SelectCharacter(int32_t nIndex);
    static bool InSession();

    int32_t m_nCurrentChapter = 0;      // chapter whose entries show
    uint8_t m_nCurrentFilter = 1;       // entries the text area shows
    uint32_t m_nSortMode = 1;           // order of the entries
    uint32_t m_nSelectedEntry = 0xFFFFFFFF;  // the entry picked in the list; none
    int32_t m_nClickedLine = -1;        // line of the entry display clicked; none
    uint8_t m_bNewNote = 0;             // the editor writes a new note
    uint32_t m_nPendingDelete = 0;      // entry whose deletion awaits confirmation
    uint32_t m_bWasPaused = 0;          // the game stood already when the screen came up
    uint32_t m_nPopupMode = 0;
    uint32_t m_nPopupMessage = 0;       // strref of the popup's message
    uint32_t m_nPopupButtons = 1;       // 1 or 2
    uint32_t m_popupButtonStrrefs[2] = {};
    CTypedPtrList<CUIPanel*> m_lPopupPanels;  // the open popups, topmost last; not owned
    CVidFont m_fontTitle;               // "TREVAN"
    CVidFont m_fontTool;                // "TOOLFONT"
};

// ---- The controls of "GUIJRNL" ----

// Previous (3) and next (4) chapter; a double click acts as a second click.
class CUIControlButtonJournalChapter : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonJournalChapter(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    void OnLButtonDoubleClick(const CPoint& pt) override;
};

// The toggles of the filters 1 to 4 (controls 6 to 9).
class CUIControlButtonJournalQuestState : public CUIControlButtonToggle {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonJournalQuestState(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The chapter's entries: a click on a line opens the notes editor.
class CUIControlTextDisplayJournalP2C1 : public CUIControlTextDisplay {
public:
    static constexpr uint32_t kRecordSize = CUIControlTextDisplay::kRecordSize;
    CUIControlTextDisplayJournalP2C1(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlTextDisplay(pPanel, record, true) {}
    void OnClickAt(const CPoint& pt) override;
    // The position among the shown entries of the entry at a line: the
    // entry-starting lines (indent 0, a text) up to it, less one. Sets the
    // new-note flag on an empty display or an empty line, clears it else.
    uint32_t GetEntryAtLine(int32_t nLine);
};

// Control 10: adds a note (filter 4) or toggles the sort order.
class CUIControlButtonJournalP2C10 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonJournalP2C10(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The message popups' buttons.
class CUIControlButtonJournalP7 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonJournalP7(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The notes editor's buttons; disabled ones ignore clicks.
class CUIControlButtonJournalP9C1 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonJournalP9C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers the journal screen's control classes with the factory.
void RegisterJournalControlClasses();
