#pragma once

// What the priest and the wizard spell screens share: a party member's
// book level by level, memorising a known spell into the next slot and
// unmemorising a slot, the flash that moves over the controls while a
// spell changes place, the keys, the pause while the screen is up and the
// stack of popups (the spell description, a message, a question).
//
// The main panel (2; the wizard screen's class-19 book is panel 8) holds
// the memorised slots 3..14, the known spells from 27, the level toggles,
// the character's name in label 0x10000035 and the level in 0x10000032.
// Everything a screen does differently comes from its layout record and
// the few virtual steps below.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "screens/common/ScreenCommon.h"
#include "video/VidCell.h"
#include "video/VidFont.h"

class CGameSprite;
class CUIControlBase;
class CUIControlButton;
class CUIControlButtonBookSpell;
class CUIControlLabel;
class CUIPanel;

class CScreenSpellBook : public CScreenBase {
public:
    static constexpr uint32_t kMainPanel = 2;
    static constexpr int32_t kDoneStrref = 11973;
    static constexpr uint32_t kDescriptionPanel = 3;
    static constexpr uint32_t kFirstSlot = 3;
    static constexpr int32_t kSlots = 12;
    static constexpr uint32_t kFirstKnown = 27;
    static constexpr int32_t kMaxKnown = 25;
    static constexpr int32_t kMaxLevels = 9;
    static constexpr uint32_t kNameLabel = 0x10000035;
    static constexpr uint32_t kLevelLabel = 0x10000032;
    // Popup kinds: a message, the rest question, the unmemorise question;
    // the wizard screen adds its own from 3.
    static constexpr int32_t kPopupMessage = 0, kPopupRest = 1, kPopupUnmemorize = 2;
    static constexpr uint32_t kNoPopup = uint32_t(-1);

    // How one screen's book is laid out and answers.
    struct CBookLayout {
        const char* pszPanelFile;     // "GUIPR", "GUIMG"
        uint16_t nBook;               // the creature's book: 0 priest, 1 wizard
        int32_t nLevels;              // 7, 9
        uint32_t nFirstToggle;        // the level toggle of level 0
        int32_t nKnownControls;       // known-spell controls from 27
        bool bKnownWithoutSlots;      // known spells listed at a level of no slots
        const char* pszLevelSound;    // played by a level step
        uint32_t nMessagePanel;       // the one-button popup
        uint32_t nQuestionPanel;      // the two-button popup
        int8_t sideBarEntries[9];     // key bindings 0..8 to side-bar entries
    };

    explicit CScreenSpellBook(const CBookLayout& layout);
    ~CScreenSpellBook() override;

    // ---- The shared slots of the game screens ----
    CFullKeyTable m_keys;
    int16_t GetNumVirtualKeys() override { return int16_t(m_keys.kCount); }
    CKeyInfo* GetVirtualKeys() override { return m_keys.m_keys; }
    uint32_t* GetVirtualKeysFlags() override { return m_keys.m_buffer; }
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)

    // ---- Engine slots ----
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineGameInit() override;
    void EngineGameUninit() override;
    // Pointer events reach the panels only while no spell is moving.
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnRButtonDown(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    void OnKeyDown(int32_t nKeys) override;
    // The dimmed frame, then the flash's step.
    void Render() override;
    // The character of a portrait (the selection, while no spell moves).
    void SelectPortrait(int32_t nSlot) override;
    void OnRestButtonClick() override;
    void OnLeaveEngine() override;
    void RedrawPortraitOf(int32_t nObjectId) override;

    // ---- The book ----
    void UpdateMayChange();
    bool GetMayChange() const { return m_bMayChange != 0; }
    // Rebuilds the main panel from the selected character.
    void UpdateMainPanel();
    void SetSpellLevel(int32_t nLevel);
    int32_t GetSpellLevel() const { return m_nSpellLevel; }
    // One level up (+1) or down (-1) with the screen's sound; nothing past
    // either end or with a popup open.
    void StepSpellLevel(int32_t nDelta);
    // The left clicks on a known spell and on a memorised slot.
    void MemorizeKnownSpell(uint32_t nControlId);
    void UnmemorizeSlot(CGameSprite& sprite, int32_t nSlot);
    void OnSlotClick(uint32_t nControlId);
    // The selected party member, null when its object is gone.
    CGameSprite* GetSelectedSprite() const;
    // The screen's class test for its book.
    virtual bool CanCast(CGameSprite& sprite) const = 0;
    // The panel the book is drawn on now.
    virtual uint32_t GetMainPanelId() const { return kMainPanel; }
    const CBookLayout& GetLayout() const { return m_layout; }

    // ---- The flash ----
    void StartMemorizeFlash(CUIControlBase* pSource, CUIControlBase* pDestination);
    void StartUnmemorizeFlash(CUIControlBase* pSlot);
    void UpdateFlash();
    // Each spell control's last drawing step.
    void DrawFlashIfTarget(CUIControlBase* pControl);
    bool IsFlashing() const { return m_bMemorizeFlash != 0 || m_bUnmemorizeFlash != 0; }
    bool IsFlashRunning() const { return m_bFlashRunning != 0; }
    CUIControlBase* GetFlashTarget() const { return m_pFlashTarget; }

    // ---- Popups ----
    void OpenPopup(uint32_t nPanel);
    void ClosePopup();
    CUIPanel* GetTopPopup() const;
    // The top popup's id, kNoPopup with none.
    uint32_t GetPopup() const;
    int GetPopupCount() const { return m_lPopups.GetCount(); }
    void SetInfoSpell(const CResRef& spell) { m_infoSpell = spell; }
    const CResRef& GetInfoSpell() const { return m_infoSpell; }
    void ShowSpellInfo(CUIPanel& panel);
    void FillMessagePopup(CUIPanel& panel);
    void SetPopupKind(int32_t nKind) { m_nPopupKind = nKind; }
    int32_t GetPopupKind() const { return m_nPopupKind; }
    void SetPopupText(int32_t nStrref) { m_nPopupText = nStrref; }
    void SetPopupButtonText(int32_t n, int32_t nStrref)
    {
        if (n >= 0 && n < 2)
            m_nPopupButtonTexts[n] = nStrref;
    }
    // The answer of a question (or the message's button) by its index.
    void OnPopupButton(int32_t nIndex);
    virtual void OnPopupDone() = 0;
    virtual void OnPopupCancel() = 0;
    // A right click on a spell control: its description, unless empty.
    virtual void DescribeSpell(const CResRef& spell, uint32_t nControlId);

protected:
    virtual void FillPopup(uint32_t nPanel);
    virtual void RefreshPopup(uint32_t nPanel);
    // Wizard: picks panel 2 or 8 and fills what only panel 8 shows.
    virtual void PrepareMainPanel(CGameSprite& sprite) { (void)sprite; }
    // Memorising and unmemorising are open on this book now.
    virtual bool IsBookChangeable() const { return true; }
    // After an unmemorisation that needed no question.
    virtual void OnUnmemorizedAtOnce() {}
    // After a rest asked for without a question.
    virtual void OnRested() {}
    // After SelectPortrait's rebuild.
    virtual void OnCharacterSelected() {}
    // Activation's rebuild, and a change of the selected character.
    virtual void RefreshOnActivate() { UpdateMainPanel(); }
    virtual void RefreshOnCharacterChange() = 0;
    // Kinds of questions the base does not know.
    virtual void OnQuestionAnswered(int32_t nKind) { (void)nKind; }
    // Hides the popup panels at a new game.
    virtual void HidePopupPanels();
    // A key no fixed step took: the first key binding with it decides.
    void BindingKeyDown(uint32_t nKey);
    // Asks a question of a kind on the two-button panel.
    void AskQuestion(int32_t nKind, int32_t nText, int32_t nYes, int32_t nNo);
    void CloseAllPopups();
    bool IsLocallyControlled() const;
    uint32_t LevelToggle(int32_t nLevel) const { return m_layout.nFirstToggle + uint32_t(nLevel); }
    // The memorised slot control n on the main panel, null when none.
    CUIControlBase* SlotControl(int32_t nSlot) const;
    void SetMainPanelsEnabled(bool bEnabled);
    void UnmemorizeNow(CGameSprite& sprite, int32_t nSlot);

    // The book's buttons of a main panel, found in one walk of its
    // controls and kept until the panel file goes.
    struct CBookControls {
        CUIPanel* pPanel = nullptr;
        CUIControlButtonBookSpell* apKnown[kMaxKnown] = {};
        CUIControlButtonBookSpell* apSlots[kSlots] = {};
        CUIControlButton* apToggles[kMaxLevels] = {};
        CUIControlLabel* pName = nullptr;   // 0x10000035
        CUIControlLabel* pLevel = nullptr;  // 0x10000032
    };
    const CBookControls& BookControls(CUIPanel& panel);
    void ForgetBookControls();

    const CBookLayout& m_layout;
    CBookControls m_bookControls[2];              // of panels 2 and 8
    int32_t m_nSpellLevel = 0;                    // shown level, 0-based
    CVidCell m_vcFlash;                           // "FLASHBR"
    CUIControlBase* m_pFlashTarget = nullptr;      // drawn over now; not owned
    CUIControlBase* m_pFlashSource = nullptr;      // the flash started here
    CUIControlBase* m_pFlashDestination = nullptr; // and moves here
    int32_t m_bFlashRunning = 0;                  // the animation plays
    int32_t m_bUnmemorizeFlash = 0;               // the flash of an unmemorisation
    int32_t m_bMemorizeFlash = 0;                 // the flash of a memorisation
    CTypedPtrList<CUIPanel*> m_lPopups{10};       // top at the tail; the manager owns them
    CResRef m_infoSpell;                          // the spell the description shows
    int32_t m_nPopupKind = kPopupMessage;         // what the message popup asks
    int32_t m_nPopupText = -1;                    // its text
    int32_t m_nPopupButtonCount = 0;              // its buttons, set when filled
    int32_t m_nPopupButtonTexts[2] = {-1, -1};    // their texts
    int32_t m_bMayChange = 1;                     // the memorised spells may change now
    int32_t m_bLocallyControlledFlag = 0;         // may change because it is this machine's
    int32_t m_nPendingSlot = 0;                   // slot the unmemorise question is about
    CVidFont m_fontTitle;                         // "TREVAN" once active
    CVidFont m_fontText;                          // "STONESML"
    CVidFont m_fontTip;                           // "TOOLFONT"
    int32_t m_bWasPaused = 0;                     // paused before the screen came up
    int32_t m_nLevelTextLevel = -1;               // the level m_strLevelText names; -1 none
    CString m_strLevelText;                       // the level label's text
};
