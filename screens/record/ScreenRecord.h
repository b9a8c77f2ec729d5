#pragma once

// The character record screen: one party member's record sheet (panel 2)
// under the side tabs (0) and the portraits (1), and a stack of popup
// panels (3-24) over it through which a character levels up, changes
// class, is customised, exported and inspected. Only the top popup is
// enabled; those below stay drawn. Messages with one or two buttons are
// panels 9 and 10.
//
// Character generation borrows the screen for a new character that starts
// above the first level: it sets the from-character-generation flag, and
// the screen then shows only the level-up popup for the generation
// screen's creature.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "screens/common/ScreenCommon.h"
#include "video/VidFont.h"

class CGameSprite;
class CLevelUpAbility;
class CUIControlTextDisplay;
class CUIPanel;

class CScreenRecord : public CScreenBase {
public:
    static constexpr uint32_t kMainPanel = 2;
    static constexpr uint32_t kLevelUpPanel = 3;
    static constexpr uint32_t kStatisticsPanel = 4;
    static constexpr uint32_t kSpellPanel = 8;
    static constexpr uint32_t kOneButtonMessage = 9, kTwoButtonMessage = 10;
    static constexpr uint32_t kBiographyPanel = 12;
    static constexpr uint32_t kCustomPortraitPanel = 19;
    static constexpr uint32_t kBiographyEditPanel = 23;
    static constexpr uint32_t kClassDescriptionPanel = 24;
    static constexpr uint32_t kMessageText = 3;  // text area of the message panels
    static constexpr int kSpellLevels = 10;

    // Controls of the main panel.
    static constexpr uint32_t kStrengthLabel = 0x1000002F;
    static constexpr uint32_t kAbilityLabels[5] = {0x10000009, 0x1000000A, 0x1000000B, 0x1000000C, 0x1000000D};
    static constexpr uint32_t kArmorClassLabel = 0x10000028, kHitPointsLabel = 0x10000029,
                              kMaxHitPointsLabel = 0x1000002A;
    static constexpr uint32_t kToHitLabel = 0x10000040, kDamageLabel = 0x10000041;
    static constexpr uint32_t kNameLabel = 0x1000000E, kClassLabel = 0x10000030;
    static constexpr uint32_t kRaceLabel = 0x1000000F, kAlignmentLabel = 0x10000010, kGenderLabel = 0x10000011;
    static constexpr uint32_t kInformationText = 45, kInformationScroll = 46;
    static constexpr uint32_t kRecordTexts[4] = {53, 54, 55, 56};
    static constexpr uint32_t kPortraitButton = 2;
    static constexpr uint32_t kDualClassButton = 0, kStatisticsButton = 1, kExportButton = 36,
                              kLevelUpButton = 37, kCustomiseButton = 50, kWorldModeButton = 51,
                              kClassDescriptionButton = 52;

    // What the buttons of a message do (the message id).
    enum EMessage : int32_t {
        kMessageRestApart = 0,
        kMessageRest = 1,
        kMessageLevelUpItems = 2,
        kMessageLevelUpStuck = 3,
        kMessageDualClassItems = 4,
        kMessageDualClassStuck = 5,
        kMessageExportExists = 6,
        kMessageSpellPicks = 7,
        kMessageLevelUpWeapons = 8,
        kMessageDualClassWeapons = 9,
    };

    CScreenRecord();
    ~CScreenRecord() override;

    // ---- Engine slots ----
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineGameInit() override;
    void EngineGameUninit() override;
    CFullKeyTableShort m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_LBUTTON_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    void OnRButtonDblClk(int32_t x, int32_t y) override { (void)x, (void)y; }
    void OnKeyDown(int32_t nKeys) override;
    void OnKeyUp(int32_t nKeys) override { (void)nKeys; }
    void TimerSynchronousUpdate() override;
    bool CheckCtrl() override { return true; }
    void SetCtrl(bool bDown) override { m_bCtrlKey = bDown; }
    bool GetCtrl() override { return m_bCtrlKey; }
    bool CheckShift() override { return true; }
    void SetShift(bool bDown) override { m_nShiftKey = bDown ? 1 : 0; }
    bool GetShift() override { return m_nShiftKey != 0; }
    bool CheckCapsLock() override { return true; }
    void SetCapsLock(bool bOn) override { m_nCapsLockKey = bOn ? 1 : 0; }
    bool GetCapsLock() override { return m_nCapsLockKey != 0; }
    void SelectPortrait(int32_t nSlot) override { SelectCharacter(nSlot); }
    void OnRestButtonClick() override;
    // Leaving the screen closes every popup.
    void OnLeaveEngine() override { CloseAllPopups(); }
    // A party member's state changed.
    void RedrawPortraitOf(int32_t nObjectId) override { OnCharacterChanged(nObjectId); }

    // ---- The shown character ----
    void SelectCharacter(int32_t nIndex);
    // The creature every operation works on: character generation's while
    // the screen runs for it, else the selected party member; null when the
    // id does not resolve.
    CGameSprite* ShownCreature() const;
    void UpdateCharacterAccess();
    bool MayChange() const { return m_bMayChange != 0; }
    bool IsControllable() const { return m_bControllable != 0; }

    // ---- The popup stack ----
    void ShowPopup(uint32_t nPanelId, CGameSprite* pCreature);
    void HidePopup(CGameSprite* pCreature);
    void InitPopupPanel(CUIPanel& panel, CGameSprite* pCreature);
    void UpdatePopupPanel(uint32_t nPanelId, CGameSprite* pCreature);
    bool IsDoneButtonEnabled(CGameSprite* pCreature);
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    void CloseAllPopups();
    void OnCharacterChanged(int32_t nObjectId);
    CUIPanel* GetTopPopup() const;
    int GetPopupCount() const { return m_lPopupPanels.GetCount(); }
    // The top popup's panel id, 0 with none open.
    uint32_t GetTopPanelId() const;

    // ---- Messages ----
    void SetMessageId(int32_t nId) { m_nMessageId = nId; }
    int32_t GetMessageId() const { return m_nMessageId; }
    void SetMessageStrref(uint32_t nStrref) { m_nMessageStrref = nStrref; }
    uint32_t GetMessageStrref() const { return m_nMessageStrref; }
    void SetMessageButtonText(int nIndex, uint32_t nStrref);
    uint32_t GetMessageButtonText(int nIndex) const;
    int32_t GetMessageButtonCount() const { return m_nMessageButtons; }
    // Sets the message and shows panel 9 (one button) or 10 (two).
    void ShowMessage(int32_t nId, uint32_t nStrref, uint32_t nButton0, int64_t nButton1 = -1);
    void InitMessagePanel(CUIPanel& panel);
    void OnPopupResult(int32_t nButton);

    // ---- The main panel ----
    void UpdateMainPanel(bool bResetScroll);
    bool CanRequestWorldMode() const;
    void OnWorldModeButtonClick();
    void OnStatisticsButtonClick();
    void OnClassDescriptionButtonClick();
    void OnBiographyViewButtonClick();
    // The buttons whose flows are not built yet stay disabled.
    bool CanExport() const { return false; }
    bool CanDualClass() const { return CanDualClass(ShownCreature()); }
    bool CanLevelUp() const { return CanLevelUp(ShownCreature()); }

    // ---- Record-sheet text helpers ----
    void AppendValueLine(CUIControlTextDisplay* pText, uint32_t nStrref, int32_t nBase, int32_t nCurrent);
    void AppendBonusLine(CUIControlTextDisplay* pText, int32_t nValue, uint32_t nStrref);
    void AppendWeaponStyleLines(CUIControlTextDisplay* pText, int32_t nStyle, int32_t nPoints);
    void SetRaceLabel(CUIPanel* pPanel, uint8_t nRace);
    void SetAlignmentLabel(CUIPanel* pPanel, uint8_t nAlignment);
    void SetGenderLabel(CUIPanel* pPanel, uint8_t nGender);
    static int32_t GetStatNameStrref(int32_t nStat);
    void AppendClassLevels(CUIControlTextDisplay* pText, CGameSprite& creature);
    void AppendClassLevel(CUIControlTextDisplay* pText, CGameSprite& creature, uint8_t nPart, uint8_t nFirst,
                          uint8_t nSecond, bool bWholeClass, bool bOldClass, bool bDrained);

    // ---- Fields other screens set ----
    bool IsFromCharGen() const { return m_bFromCharGen; }
    void SetFromCharGen(bool b) { m_bFromCharGen = b; }
    void SetExtraProficiencyPoints(uint8_t n) { m_nExtraProficiencyPoints = n; }
    void SetExtraThiefSkillPoints(uint16_t n) { m_nExtraThiefSkillPoints = n; }
    // The level-up ability filter: bit 0 always, 0x20 a mage part at 18 or
    // more, 0x10 a cleric or druid part at 14 or more.
    void SetLevelUpAbilityFlags(uint8_t nFlags) { m_nLevelUpAbilityFlags = nFlags; }
    uint8_t GetLevelUpAbilityFlags() const { return m_nLevelUpAbilityFlags; }
    bool IsPausedAtEntry() const { return m_bPausedAtEntry != 0; }
    void SetPausedAtEntry(bool b) { m_bPausedAtEntry = b ? 1 : 0; }
    int32_t GetSpellLevel() const { return m_nSpellLevel; }
    void SetSpellLevel(int32_t n) { m_nSpellLevel = uint8_t(n); }
    int32_t GetSpellsToPick() const { return m_nSpellsToPick; }
    int32_t GetPanel8Mode() const { return m_nPanel8Mode; }
    void SetPanel8Mode(int32_t n) { m_nPanel8Mode = n; }
    int32_t GetDualClassStep() const { return m_nDualClassStep; }
    void AdvanceDualClassStep() { m_nDualClassStep = m_nDualClassStep < 2 ? m_nDualClassStep + 1 : 2; }
    bool IsLevelUpTextShown() const { return m_bLevelUpTextShown; }

    // ---- Levelling up (RecordLevelUp.cpp) ----
    // Applies the levels the experience allows at once, keeping copies for
    // Cancel, and works out the points to distribute and the summary.
    void ResetLevelUpPanel(CGameSprite* pCreature);
    void UpdateLevelUpPanel(CGameSprite* pCreature);
    bool IsAbilityAvailable(CGameSprite* pCreature, const CLevelUpAbility& row) const;
    bool HasAbility(CGameSprite* pCreature, const CString& strAbility) const;
    int32_t CountAbility(CGameSprite* pCreature, const CString& strAbility) const;
    bool IsAbilityChosen(const CString& strAbility) const;
    int32_t CountAbilityChosen(const CString& strAbility) const;
    bool CanLevelUp(CGameSprite* pCreature) const;
    void OnLevelUpButtonClick();
    void OnLevelUpDone(CGameSprite* pCreature);
    void CancelLevelUp(CGameSprite* pCreature);
    void FinishLevelUp(CGameSprite* pCreature);
    void ApplyChosenAbilities(CGameSprite* pCreature);
    // Frees the undo copies and ability rows a level-up left (the game ends
    // with its panel open).
    void DropLevelUpCopies();
    // Switches panel 3's text between the level-up lines and the sheet.
    void ToggleLevelUpText();
    void AppendShortSheet(CUIControlTextDisplay* pText, CGameSprite& creature);
    // The sorcerer's new spells known of a spell level (1-9) between two
    // wizard levels ("SplSrcKn").
    int32_t GetSorcererPicks(int32_t nSpellLevel, int32_t nOldLevel, int32_t nNewLevel) const;
    void OnSpellPanelDone(CGameSprite* pCreature);
    void OnSpellPanelCancel(CGameSprite* pCreature);
    // The first spell level with picks left on the creature becomes the one
    // to pick, its count taken off the creature; false when none has any.
    bool TakePendingPicks(CGameSprite& creature);
    void AddChosenSpell(const CResRef& spell, uint8_t nLevel);
    void RemoveChosenSpell(const CResRef& spell);
    void AddChosenAbility(uint8_t nRow);
    void RemoveChosenAbility(uint8_t nRow);
    int32_t GetThiefSkillFloor(int32_t nIndex) const;
    uint8_t GetProficiencySnapshot(int32_t nRow) const;
    int32_t GetProficiencyPoints() const { return m_nProficiencyPoints; }
    int32_t GetThiefSkillPoints() const { return m_nThiefSkillPoints; }
    int32_t GetAbilitiesToChoose() const { return m_nAbilitiesToChoose; }
    bool IsNoAbilityAvailable() const { return m_bNoAbilityAvailable != 0; }
    int32_t GetOldLevel() const { return m_nOldLevel; }
    bool IsOldClassRegained() const { return m_bOldClassRegained; }
    const CStringList& GetLevelUpText() const { return *m_pLevelUpText; }
    uint16_t GetFirstProficiencyRow() const { return m_nProficiencyFirstRow; }
    void SetFirstProficiencyRow(uint16_t n) { m_nProficiencyFirstRow = n; }
    void SetFirstThiefSkillRow(uint8_t n) { m_nThiefSkillFirstRow = n; }

    // ---- Point allotment of panels 3, 7 and 15 (RecordAllotment.cpp) ----
    // The allowance of a proficiency row on panel 3 (the creature's
    // classes) or panel 15 (the class it changes to).
    int32_t GetLevelUpAllowance(CGameSprite& creature, int32_t nRow) const;
    int32_t GetDualClassAllowance(CGameSprite& creature, int32_t nRow) const;
    // Which thief skill row s of panel 3 stands for (-1 none).
    int32_t GetLevelUpSkillOfRow(CGameSprite& creature, int32_t nRow) const;
    void OnLevelUpProficiencyButton(uint32_t nId);
    void OnLevelUpThiefSkillPress(uint32_t nId);
    void OnLevelUpThiefSkillButton(uint32_t nId);
    void ResetThiefSkillPanel(CGameSprite* pCreature);
    void UpdateThiefSkillPanel(CGameSprite* pCreature);
    void OnThiefSkillPanelButton(uint32_t nId);
    void ResetDualClassProficiencyPanel(CGameSprite* pCreature);
    void UpdateDualClassProficiencyPanel(CGameSprite* pCreature);
    void OnDualClassProficiencyButton(uint32_t nId);
    // The list scroll bars of panels 3, 7 and 15: a line or page move by
    // nDelta rows, a thumb drag to nThumb of a track of nTrack.
    void ScrollAllotmentList(uint32_t nPanel, uint32_t nBar, int32_t nDelta);
    void DragAllotmentList(uint32_t nPanel, uint32_t nBar, int32_t nThumb, int32_t nTrack);
    // The row hotspots of panels 3, 7 and 15.
    void OnAllotmentHotspot(uint32_t nPanel, uint32_t nId);
    uint8_t GetFirstThiefSkillRow() const { return m_nThiefSkillFirstRow; }
    // A thumb drag on a list's scroll bar: the row offset under the thumb
    // (0..nRows), the current one when the bar has no track.
    static int32_t RowForThumb(int32_t nThumb, int32_t nTrack, int32_t nRows, int32_t nCurrent);

    // ---- Dual class (RecordDualClass.cpp) ----
    bool CanDualClass(CGameSprite* pCreature) const;
    void OnDualClassButtonClick();
    void RetreatDualClassStep() { m_nDualClassStep = m_nDualClassStep > 0 ? m_nDualClassStep - 1 : 0; }
    uint8_t GetDualClassTarget() const { return m_nDualClassTarget; }
    void SetDualClassTarget(uint8_t n) { m_nDualClassTarget = n; }
    void OnDualClassDone(CGameSprite* pCreature);
    void CancelDualClass(CGameSprite* pCreature);
    void OnDualClassProficiencyDone(CGameSprite* pCreature);
    void StripClassFeatures(CGameSprite* pCreature, uint8_t nNewClass, bool bRemoveAbilities);
    void ApplyDualClass(CGameSprite* pCreature, uint8_t nNewClass);

    // ---- Spell and ability choice of panel 8 (RecordSpellChoice.cpp) ----
    void ResetSpellChoicePanel(CGameSprite* pCreature);
    void UpdateSpellChoicePanel(CGameSprite* pCreature);
    void ResetAbilityChoice(CGameSprite* pCreature);
    void UpdateAbilityChoice(CGameSprite* pCreature);
    // A click on grid button n of panel 8 in spell or ability mode.
    void OnSpellChoiceClick(uint32_t nButton);
    void OnAbilityChoiceClick(uint32_t nButton);
    uint16_t GetSchoolPicks() const { return m_nSchoolPicks; }
    void SetKitValue(int32_t n) { m_nKitValue = n; }
    void SetAbilityLevel(uint8_t n) { m_nAbilityLevel = n; }
    void SetAbilitiesToChoose(int32_t n) { m_nAbilitiesToChoose = n; }
    uint8_t GetChosenAbilityCount() const { return m_nChosenAbilityRows; }
    // The candidate spells of panel 8 in the order offered.
    const CTypedPtrList<CResRef*>& GetCandidateSpells() const { return m_lCandidateSpells; }
    // The spell of chosen-spell record n (0-8), empty when free.
    CResRef GetChosenSpell(int n) const { return n >= 0 && n < 9 ? m_chosenSpells[n].m_spell : CResRef(); }

    // ---- The hated-race panel (RecordDualClassPanels.cpp) ----
    void ResetHatedRacePanel(CGameSprite* pCreature);
    void UpdateHatedRacePanel(CGameSprite* pCreature);
    // Toggle 2-7: the row first row + (id - 2) becomes the hated race.
    void OnHatedRaceToggle(uint32_t nId);
    // The first row by nDelta rows, kept within 0..rows - 6.
    void MoveHatedRaceRows(int32_t nDelta);
    void DragHatedRaceRows(int32_t nThumb, int32_t nTrack);
    int32_t GetHatedRaceFirstRow() const { return m_nHatedRaceFirstRow; }
    uint16_t GetHatedRaceRows() const { return m_nHatedRaceRows; }

    // ---- Equipment for a class change (RecordEquipmentCheck.cpp) ----
    // 0 usable, 1 an item becomes unusable, 2 one cannot be taken off, 3 a
    // weapon sits in a weapon slot the class does not have.
    int32_t CheckSlotForClass(int16_t nSlot, uint8_t nClass, uint8_t nActive, uint8_t nOld, bool bOldActive,
                              uint32_t nFlags, uint32_t nKit);
    int32_t CheckEquipmentForClass(uint8_t nClass, uint8_t nActive, uint8_t nOld, bool bOldActive, uint32_t nFlags,
                                   uint32_t nKit);
    void DropUnusableEquipment(CGameSprite* pCreature);
    void DropUnusableItem(int16_t nSlot);

private:
    void EnableMainPanels(bool bEnable);
    void ActOnKeyBinding(uint32_t nKey);
    void AppendInformationText(CUIControlTextDisplay* pText, CGameSprite& creature);
    void AppendCombatLines(CUIControlTextDisplay* pText, CGameSprite& creature);
    void AppendSkillLines(CUIControlTextDisplay* pText, CGameSprite& creature);
    void AppendAbilityBonusLines(CUIControlTextDisplay* pText, CGameSprite& creature);
    void AppendResistanceLines(CUIControlTextDisplay* pText, CGameSprite& creature);
    void FillAbilityLabels(CUIPanel& panel, CGameSprite& creature);
    void EnableMainButtons(CUIPanel& panel);
    void RunPopupDone(uint32_t nPanelId, CGameSprite* pCreature);
    void RunPopupCancel(uint32_t nPanelId, CGameSprite* pCreature);
    static bool InSession();

    // Members in the order of the screen's record.
    uint32_t* m_pPressedKeys = m_keys.m_buffer;  // the key codes of a key-down event
    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};  // open popups, the top last
    int32_t m_nProficiencyPoints = 0;
    uint8_t m_proficiencySnapshot[32] = {};
    int32_t m_nThiefSkillPoints = 0;
    int32_t m_thiefSkillFloors[7] = {};
    uint8_t m_nDualClassTarget = 0;
    int32_t m_nSpellsToPick = 0;
    int32_t m_nDualClassStep = 0;
    CStringList* m_pScriptList = nullptr;  // owned
    int32_t m_nScriptChoice = -1;
    int32_t m_nMessageId = 0;
    uint32_t m_nMessageStrref = 0;
    int32_t m_nMessageButtons = 0;
    uint32_t m_messageButtonStrrefs[2] = {};
    int32_t m_nExportChoice = -1;
    CStringList* m_pExportNames = nullptr;
    int32_t m_nHatedRaceFirstRow = 0;
    uint16_t m_nHatedRaceRows = 0;
    int32_t m_bMayChange = 0;
    int32_t m_bControllable = 0;
    POSITION m_posPortrait = nullptr;
    CStringList* m_pPortraitList = nullptr;
    int32_t m_customPortraitChoices[2] = {-1, -1};
    CStringList* m_pCustomPortraitList = nullptr;
    int32_t m_nSoundSetChoice = -1;
    uint8_t m_nPreviewLetter = 0;
    CResRef m_portraitSmallChoice;
    CResRef m_portraitMediumChoice;
    CString m_strCustomisation;
    int32_t m_nKitValue = 0;
    CStringList* m_pSoundSetList = nullptr;
    void* m_pSavedHeader = nullptr;
    void* m_pSavedDerivedStats = nullptr;
    int32_t m_nSavedCompanionValue = 0;
    CVidFont m_fontTitle;  // "TREVAN"
    CVidFont m_fontText;   // "STONESML"
    CVidFont m_fontTool;   // "TOOLFONT"
    bool m_bFromCharGen = false;
    uint8_t m_nExtraProficiencyPoints = 0;
    uint16_t m_nExtraThiefSkillPoints = 0;
    CTypedPtrList<CResRef*> m_lCandidateSpells{10};  // owned entries
    uint16_t m_nSchoolPicks = 0;
    uint8_t m_nSpellLevel = 1;
    uint16_t m_nProficiencyFirstRow = 0;
    uint8_t m_nThiefSkillFirstRow = 0;
    uint8_t m_nLargestThiefSkillFirstRow = 0;
    int32_t m_nShiftKey = 0;
    int32_t m_nCapsLockKey = 0;
    bool m_bCtrlKey = false;
    CString m_strExportName;
    int32_t m_nOldLevel = 0;
    bool m_bOldClassRegained = false;
    struct CChosenSpell {
        CResRef m_spell;
        uint8_t m_nLevel = 0xFF;
    };
    CChosenSpell m_chosenSpells[9];
    bool m_bLevelUpTextShown = true;
    CStringList* m_pLevelUpText = nullptr;  // owned
    int32_t m_wizardCountsBefore[9] = {};
    int32_t m_priestCountsBefore[7] = {};
    int32_t m_nPanel8Mode = 0;
    int32_t m_bNoAbilityAvailable = 0;
    int32_t m_nAbilitiesToChoose = 0;
    uint8_t m_nAbilityLevel = 1;
    void* m_pAbilityRows = nullptr;
    uint8_t m_chosenAbilityRows[24] = {};
    uint8_t m_nChosenAbilityRows = 0;
    int32_t m_bPausedAtEntry = 0;
    uint8_t m_nLevelUpAbilityFlags = 0;  // left by the last ability count
};
