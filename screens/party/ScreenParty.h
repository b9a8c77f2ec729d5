#pragma once

// Party formation: where the party of a new game of the third campaign is
// put together before play starts. The start screen selects it after it
// has loaded the starting game; character generation started here returns
// to it. An empty party is first filled with the campaign's six pre-made
// characters; the player deletes members, makes new ones, looks at a
// member's details, and starts the game or goes back.
//
// Panels of "GUIPARTY": 0 the main panel (slot buttons 0-5, done 6,
// portraits 7-12, name labels 13-18, back 19), 1 the details popup (done 1,
// texts 2 and 3).

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/PtrList.h"
#include "screens/common/ScreenCommon.h"
#include "screens/multiplayer/MultiPlayerControls.h"
#include "ui/UIControlButton.h"
#include "video/VidFont.h"

class CGameSprite;
class CUIPanel;

class CScreenParty : public CScreenBase {
public:
    static constexpr uint32_t kMainPanel = 0, kDetailsPanel = 1;
    static constexpr uint32_t kFirstSlotButton = 0, kDoneButton = 6, kFirstPortrait = 7, kFirstNameLabel = 13,
                              kBackButton = 19;
    static constexpr uint32_t kDetailsDone = 1, kIdentityText = 2, kBelongingsText = 3;
    static constexpr int kSlots = 6;
    // Character generation started from a slot returns here.
    static constexpr int32_t kCharGenMode = 5;
    // What the screen reports to the menu engine; nothing changes it.
    static constexpr int32_t kEngineState = 0;

    CScreenParty() = default;

    // ---- Engine operations ----
    CShortKeyTable m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_LBUTTON_SLOTS()
    SCREEN_RELEASE_CAPTURE_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)
    int32_t GetEngineState() override { return m_nEngineState; }
    void EngineInitialized() override;
    void EngineActivated() override;
    void OnKeyDown(int32_t nKeys) override;
    void Render() override;
    // The right button and the double click are ignored; nothing runs per tick.
    void OnRButtonDown(int32_t x, int32_t y) override { (void)x, (void)y; }
    void OnRButtonUp(int32_t x, int32_t y) override { (void)x, (void)y; }
    void OnLButtonDblClk(int32_t x, int32_t y) override { (void)x, (void)y; }
    void TimerSynchronousUpdate() override {}
    // The panels stay where the panel file lays them out: panel 1 is a
    // popup here, not the portrait column of the game screens.
    void OnWindowChanged() override { GetManager()->ResetPanelPositions(); }
    // Leaving closes the popups, so that no details of this visit's
    // characters show at the next one.
    void OnLeaveEngine() override;

    // ---- The slots ----
    void UpdateScreen();
    // Fills every empty party position from the party table when the party
    // is empty; a row whose creature is missing or refused is skipped.
    void FillEmptyParty();
    // What a slot button does: create a character there, or delete its member.
    void OnSlotButton(int32_t nSlot);
    void OnPortraitClick(int32_t nSlot);
    int32_t GetSelectedSlot() const { return m_nSelectedSlot; }

    // ---- Popups ----
    void ShowPopup(uint32_t nPanel);
    void ClosePopup();
    CUIPanel* GetTopPopup() const;
    int GetPopupCount() const { return m_lPopupPanels.GetCount(); }
    void FillPopup(uint32_t nPanel);
    void FillCharacterDetails();

    // ---- Leaving ----
    void OnDone();
    void ReturnToStart();

private:
    CUIPanel* MainPanel() const { return Panel(kMainPanel); }
    // The text of a party member's name line.
    static CString MemberName(int32_t nId);
    // A talk-table text; empty for -1.
    static CString Text(int32_t nStrref);
    static void AppendIdentity(CScreenBase& screen, CUIControlTextDisplay* pText, CGameSprite& sprite);

    int32_t m_nEngineState = kEngineState;         // see kEngineState
    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};   // top at the tail; the manager owns them
    CVidFont m_fontText;                           // "STONESML"
    int32_t m_nSelectedSlot = 0;                   // the slot whose details show
};

// ---- The control classes of "GUIPARTY" ----

// Slot buttons 0-5: create a character in an empty slot, delete a member.
class CUIControlButtonPartyP0C0 : public CUIControlButton {
public:
    CUIControlButtonPartyP0C0(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Done (6): start the game; back (19): the start screen.
class CUIControlButtonPartyP0C6 : public CUIControlButton {
public:
    CUIControlButtonPartyP0C6(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Portraits 7-12: the member's small portrait ("noportsm" in place of a bad
// one), scaled into the control less its margins; a click opens the details.
class CUIControlButtonTogglePartyP0C7 : public CUIControlButtonToggleMultiPlayerP0C6 {
public:
    CUIControlButtonTogglePartyP0C7(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The details popup's done button (text 11973).
class CUIControlButtonPartyP1C1 : public CUIControlButton {
public:
    static constexpr int32_t kStrrefDone = 11973;
    CUIControlButtonPartyP1C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers the party screen's control classes with the factory.
void RegisterPartyControlClasses();
