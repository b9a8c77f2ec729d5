#pragma once

// The wizard spell screen ("GUIMG"): a party member's wizard book of nine
// levels, toggles 56..64, popups 3 (description with Erase), 6 (the spells
// a storing effect takes), 7 (the stored spells), 100 (message) and 101
// (question). A class-19 caster's book is panel 8, which has no
// slots and lists its known spells without memorising them.

#include <cstdint>

#include "creature/Contingency.h"
#include "screens/spells/ScreenSpellBook.h"
#include "screens/spells/StoredSpellChoice.h"

class CScreenWizSpell : public CScreenSpellBook {
public:
    static constexpr uint32_t kBookPanel = 8;
    static constexpr uint32_t kMessagePanel = 100;
    static constexpr uint32_t kQuestionPanel = 101;
    static constexpr uint32_t kSpellsLeftLabel = 0x10000040;
    static constexpr uint32_t kEraseButton = 6;
    static constexpr int32_t kPopupErase = 5;

    // The stored-spell selection (panel 6) and the stored-spell list (7).
    static constexpr uint32_t kSelectionPanel = 6;
    static constexpr uint32_t kStoredListPanel = 7;
    static constexpr int32_t kPopupAbandon = 3, kPopupRemove = 4;
    static constexpr int32_t kChosen = 3;
    static constexpr int32_t kStoredRows = 5;

    CScreenWizSpell();

    void EngineActivated() override;
    void EngineGameInit() override;
    bool CanCast(CGameSprite& sprite) const override { return CanCastWizardSpells(sprite); }
    static bool CanCastWizardSpells(const CGameSprite& sprite);
    uint32_t GetMainPanelId() const override { return m_bMemorizationPanel != 0 ? kMainPanel : kBookPanel; }
    bool UsesMemorizationPanel() const { return m_bMemorizationPanel != 0; }

    void OnPopupDone() override;
    void OnPopupCancel() override;
    // Every popup closes; abandoning the selection then asks nothing.
    void OnLeaveEngine() override;
    void DescribeSpell(const CResRef& spell, uint32_t nControlId) override;
    // The description's Erase: asks first under "Over Confirm Everything".
    void OnEraseClick();

    // ---- The stored-spell selection ----
    // An effect lets the party member pick spells of levels below the
    // maximum (at most 9), up to count (at most 3) of them, in a mode (2:
    // released on command; 1: a condition only; else a condition and a
    // target), for the source spell; the screen comes up with panel 6.
    void StartEffectSpellSelection(uint8_t nMaximumLevel, uint8_t nCount, uint16_t nMode, const CResRef& source);
    void FillSelection(CUIPanel& panel);
    void RebuildSpellList();
    void UpdateSelection(CUIPanel& panel);
    // Whether the top popup's Done may be used.
    bool CanConfirmTopPopup() const;
    void ConfirmSelection();
    void AbandonSelection();
    bool AddChosenSpell(const CResRef& spell, const CResRef& source);
    void ClearChosenSpell(int32_t nIndex);
    // Spends (bGiveBack false) or gives back one ready copy of the source.
    void SpendChosenSource(const CResRef& source, bool bGiveBack);
    void SelectCondition(int32_t nRow);
    void SelectTarget(int32_t nRow);
    void LevelUp();
    void LevelDown();
    // A click on a spell-list button of panel 6 (11..21): an arrow (-1
    // previous page, 1 next) or a spell with its source; and the toggle 8.
    void OnChoiceClick(int32_t nArrow, const CResRef& spell, const CResRef& source);
    void ToggleSpellList();
    // Runs UpdateSelection on panel 6 when it is there.
    void UpdateSelectionPanel();

    uint8_t GetMaximumLevel() const { return m_nMaximumLevel; }
    uint8_t GetSpellCount() const { return m_nSpellCount; }
    uint16_t GetMode() const { return m_nMode; }
    const CResRef& GetSourceSpell() const { return m_sourceSpell; }
    CEngine* GetReturnScreen() const { return m_pReturnScreen; }
    int32_t GetSelectionLevel() const { return m_nSelectionLevel; }
    bool ShowsPriestList() const { return m_bPriestList != 0; }
    const CStoredSpellChoiceList& GetSpellList() const { return m_spellList; }
    const CResRef& GetChosenSpell(int32_t n) const { return m_chosenSpells[n]; }
    const CResRef& GetChosenSource(int32_t n) const { return m_chosenSources[n]; }
    int32_t GetCondition() const { return m_nCondition; }
    int32_t GetTarget() const { return m_nTarget; }
    int16_t GetListPosition() const { return m_nListPosition; }
    void SetListPosition(int32_t n) { m_nListPosition = int16_t(n < 0 ? 0 : n > INT16_MAX ? INT16_MAX : n); }

    // ---- The stored-spell list ----
    void UpdateStoredSpellList(CUIPanel& panel);
    void UpdateStoredSpellPanel();
    void RemoveStoredSpell(int32_t nRow);
    // The scroll bar: lines and pages, and the thumb (position of range).
    void ScrollStoredSpells(int32_t nDelta);
    void ScrollStoredSpellsTo(int32_t nThumb, int32_t nRange);
    // Button 55: opens panel 7.
    void OpenStoredSpellList();
    int16_t GetStoredEntryCount() const { return m_nStoredEntryCount; }

protected:
    void FillPopup(uint32_t nPanel) override;
    void RefreshPopup(uint32_t nPanel) override;
    void PrepareMainPanel(CGameSprite& sprite) override;
    bool IsBookChangeable() const override { return m_bMemorizationPanel != 0; }
    void OnUnmemorizedAtOnce() override { UpdateMainPanel(); }
    void OnRested() override { UpdateMainPanel(); }
    void OnCharacterSelected() override { SetSpellLevel(m_nSpellLevel); }
    void RefreshOnActivate() override;
    void RefreshOnCharacterChange() override { RefreshOnActivate(); }
    void OnQuestionAnswered(int32_t nKind) override;
    void HidePopupPanels() override;

private:
    void EraseInfoSpell();

    void ReturnToSavedScreen();
    void GiveBackChosenSpells();
    // The index in the trigger list of the listed entry at a position,
    // hidden ones skipped; -1 past the end.
    static int32_t ListedEntryIndex(const CContingencyList& list, int32_t nPosition);
    void RemoveStoredEntry(CGameSprite& sprite, int32_t nPosition);
    bool IsLevelStop(CGameSprite& sprite, int32_t nLevel) const;
    bool IsSelectionLevelUsable(CGameSprite& sprite, int32_t nLevel) const;
    void FillSelectionRows(CUIPanel& panel);
    void ShowSelectionButtons(CUIPanel& panel);
    void SendStoringEffect(CGameSprite& sprite, uint16_t nOpcode, int32_t nParam1, int32_t nParam2,
                           const CResRef& resource, bool bSpells);

    uint8_t m_nMaximumLevel = 9;           // spells below this level may be picked
    uint8_t m_nSpellCount = 3;             // how many
    uint16_t m_nMode = 0;                  // 2 on command, 1 condition only, else both
    CEngine* m_pReturnScreen = nullptr;    // active when the selection began; not owned
    CResRef m_chosenSpells[kChosen];       // picked, empty when not
    CResRef m_chosenSources[kChosen];      // the memorised spells they came from
    int32_t m_nCondition = -1;             // row of "ContCond", -1 none
    int32_t m_nTarget = -1;                // row of "ContTarg", -1 none
    int32_t m_nSelectionLevel = 0;         // 0-based level the list shows
    uint8_t m_bPriestList = 0;             // the list shows priest spells
    int16_t m_nListPosition = 0;           // first entry shown (both panels)
    CStoredSpellChoiceList m_spellList;    // what may be picked at the level
    CResRef m_sourceSpell;                 // the spell whose effect asked
    int16_t m_nStoredEntryCount = 0;       // trigger entries at the last update
    int32_t m_nRemovalPosition = 0;        // the entry the remove question is about
    int32_t m_bMemorizationPanel = 1;     // 1 panel 2, 0 the class-19 book of panel 8
    uint32_t m_nRightClickedControl = 0;  // the spell control last described
    int32_t m_bClosingAll = 0;            // the screen is being left
};
