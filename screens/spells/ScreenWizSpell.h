#pragma once

// The wizard spell screen ("GUIMG"): a party member's wizard book of nine
// levels, toggles 56..64, popups 3 (description with Erase), 100 (message)
// and 101 (question). A class-19 caster's book is panel 8, which has no
// slots and lists its known spells without memorising them.

#include <cstdint>

#include "screens/spells/ScreenSpellBook.h"

class CScreenWizSpell : public CScreenSpellBook {
public:
    static constexpr uint32_t kBookPanel = 8;
    static constexpr uint32_t kMessagePanel = 100;
    static constexpr uint32_t kQuestionPanel = 101;
    static constexpr uint32_t kSpellsLeftLabel = 0x10000040;
    static constexpr uint32_t kEraseButton = 6;
    static constexpr int32_t kPopupErase = 5;

    // What an effect asked the screen to let the player choose: spells up
    // to a level, of a kind, how many, for the stored-spell resource.
    struct CEffectSelection {
        uint8_t m_bAsked = 0;       // a choice is asked for
        uint8_t m_nLevelLimit = 0;  // highest spell level offered
        uint8_t m_nKind = 0;        // kind of choice
        uint16_t m_nCount = 0;      // spells to choose
        CResRef m_name;             // the resource the choice stores for
    };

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

    // Takes an effect's request to choose spells to store; the selection
    // mode itself reads it when the screen opens.
    void StartEffectSpellSelection(uint8_t nLevelLimit, uint8_t nKind, uint16_t nCount, const CResRef& name)
    {
        m_effectSelection.m_bAsked = 1;
        m_effectSelection.m_nLevelLimit = nLevelLimit;
        m_effectSelection.m_nKind = nKind;
        m_effectSelection.m_nCount = nCount;
        m_effectSelection.m_name = name;
    }
    const CEffectSelection& GetEffectSelection() const { return m_effectSelection; }

protected:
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

    CEffectSelection m_effectSelection;
    int32_t m_bMemorizationPanel = 1;     // 1 panel 2, 0 the class-19 book of panel 8
    uint32_t m_nRightClickedControl = 0;  // the spell control last described
    int32_t m_bClosingAll = 0;            // the screen is being left
};
