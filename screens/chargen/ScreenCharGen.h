#pragma once

// Character generation: one new character is built step by step on a real
// creature of the object table (the screen holds only its id), or an
// existing character is taken in. The main panel (0) shows the step
// buttons and the summary; every step, and every choice inside a step, is
// one of the popup panels 1-25 stacked over it. Only the top popup is
// enabled, and the main panel is disabled exactly while one is open.
//
// Modes, given with the party slot by StartCharGen, say where the screen
// returns: 1 a new single-player game (world screen), 3 (and 2, which no
// caller passes) a multiplayer slot (multiplayer screen), 4 a character
// made only to be exported (start screen, the game destroyed), 5 one
// character added from the party-formation screen. The mode is the
// screen's engine state.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "foundation/PtrList.h"
#include "game/SaveGameInfo.h"
#include "resource/ResRef.h"
#include "resource/2DArray.h"
#include "screens/common/ScreenCommon.h"
#include "video/VidFont.h"

class C2DArray;
class CGameSprite;
class CUIControlTextDisplay;
class CUIPanel;

class CScreenCharGen : public CScreenBase {
public:
    static constexpr int32_t kLastStep = 8;
    static constexpr uint32_t kNoKit = 0x4000;
    static constexpr uint32_t kFirstBiography = 62016;  // + the party slot
    // Panels.
    static constexpr uint32_t kMainPanel = 0;
    static constexpr uint32_t kGenderPanel = 1, kClassPanel = 2, kAlignmentPanel = 3, kAbilityPanel = 4,
                              kNamePanel = 5, kThiefSkillPanel = 6, kLearnSpellPanel = 7, kRacePanel = 8,
                              kProficiencyPanel = 9, kMultiClassPanel = 10, kPortraitPanel = 11,
                              kSchoolPanel = 12, kAppearancePanel = 13, kColorPanel = 14, kHatedRacePanel = 15,
                              kWizardMemorizePanel = 16, kPriestMemorizePanel = 17, kCustomPortraitPanel = 18,
                              kSoundPanel = 19, kImportPanel = 20, kExportPanel = 21, kKitPanel = 22,
                              kBiographyPanel = 23, kImportSourcePanel = 24, kStartPanel = 25;
    static constexpr uint32_t kLastPanel = 25;
    // Main-panel controls.
    static constexpr uint32_t kAcceptButton = 8, kBackButton = 11, kPortraitButton = 12, kImportButton = 13,
                              kCancelButton = 15, kBiographyButton = 16;
    // Edit fields and texts read by the flow.
    static constexpr uint32_t kNameEdit = 2, kExportEdit = 7, kBiographyEditor = 3, kSpellHelpText = 27;

    CScreenCharGen();
    ~CScreenCharGen() override;
    CScreenCharGen(const CScreenCharGen&) = delete;
    CScreenCharGen& operator=(const CScreenCharGen&) = delete;

    // ---- Engine slots ----
    void EngineActivated() override;
    void EngineDeactivated() override { ReleaseCapture(); }
    void EngineInitialized() override;
    void EngineGameInit() override;
    void EngineGameUninit() override;
    int32_t GetEngineState() override { return m_nMode; }
    CFullKeyTableShort m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    bool CheckCtrl() override { return true; }
    void SetCtrl(bool bDown) override { m_bCtrlDown = bDown ? 1 : 0; }
    bool GetCtrl() override { return m_bCtrlDown != 0; }
    bool CheckShift() override { return true; }
    void SetShift(bool bDown) override { m_bShiftDown = bDown ? 1 : 0; }
    bool GetShift() override { return m_bShiftDown != 0; }
    bool CheckCapsLock() override { return true; }
    void SetCapsLock(bool bOn) override { m_bCapsLock = bOn ? 1 : 0; }
    bool GetCapsLock() override { return m_bCapsLock != 0; }
    SCREEN_LBUTTON_SLOTS()
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnKeyDown(int32_t nKeys) override;
    void TimerSynchronousUpdate() override;
    void Render() override;
    void OnLeaveEngine() override;
    // Every panel back where the file lays it out: panel 1 here is a popup,
    // not the portrait column of the side-panel screens.
    void OnWindowChanged() override { m_manager.ResetPanelPositions(); }

    // ---- The creature and the steps ----
    // The creature being generated; -1 while there is none.
    int32_t GetCreatureId() const { return m_nCharacterId; }
    void SetCreatureId(int32_t nId) { m_nCharacterId = nId; }
    // The creature of the id, null when the id is stale or none.
    CGameSprite* Creature() const;
    // Starts a new character for a party slot (-1: none) in a mode: a
    // creature built from "CHARBASE". False, logged, when it cannot be
    // built: the screen then hands back to the caller's screen on its next
    // tick rather than go on without a creature.
    bool StartCharGen(int32_t nSlot, int32_t nMode);
    int32_t GetSlot() const { return m_nCharacterSlot; }
    int32_t GetMode() const { return m_nMode; }
    uint32_t GetStartCount() const { return m_nStarts; }
    int32_t GetCurrentStep() const { return m_nCurrentStep; }
    int32_t GetLowestStep() const { return m_nLowestStep; }
    void SetSteps(int32_t nCurrent, int32_t nLowest) { m_nCurrentStep = nCurrent, m_nLowestStep = nLowest; }
    void AdvanceStep();
    void StepBack();
    // Panel 0 and its buttons: enabling plays "GAM_04".
    void EnableMainPanel(bool bEnable);
    void EndCharGen();
    void AbandonCharacter();
    // Removes the creature being built; its id becomes -1.
    void DeleteCharacter();

    // ---- The popups ----
    void ResetPopupPanel(uint32_t nPanelId, CGameSprite* pCreature);
    void UpdatePopupPanel(uint32_t nPanelId, CGameSprite* pCreature);
    void PushPopup(uint32_t nPanelId, int32_t nCreatureId);
    void PopPopup(int32_t nCreatureId);
    void ReplaceTopPopup(uint32_t nPanelId, int32_t nCreatureId);
    CUIPanel* GetTopPopup() const;
    // The top popup's id, 0 with none open.
    uint32_t GetTopPanelId() const;
    int GetPopupCount() const { return m_lPopups.GetCount(); }
    bool IsDoneButtonEnabled(CGameSprite* pCreature);
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    // The kit panel of the creature's class: 12 (school), 22 (kit) or 0.
    uint32_t KitPanelFor(const CGameSprite& creature) const;
    // An imported character still owes its kit.
    bool IsKitChoicePending(const CGameSprite& creature) const;

    // ---- Main-panel buttons ----
    void OpenCurrentStep();
    void StepBackButton();
    void CancelCharacter();
    void LeaveScreen();
    void DismissStartPanel();
    void UpdateMainPanel(CGameSprite* pCreature);
    void AppendClassLines(CUIControlTextDisplay* pText, CGameSprite* pCreature);
    void AppendClassLine(CUIControlTextDisplay* pText, CGameSprite* pCreature, uint8_t nClass, uint32_t nLabel);
    // A proficiency of a summary: its name and one '+' per star, for 1 to
    // 19 stars; nothing otherwise.
    static void AppendProficiencyLine(CUIControlTextDisplay* pText, int32_t nStars, uint32_t nNameStrref);
    // The export name a file may take: cut to a resource name's 8
    // characters, the forbidden characters (and double-byte characters)
    // made '_', and a reserved device name given a trailing '_'.
    static CString CleanExportName(const CString& strName, bool bDoubleByte);

    // ---- What the controls and the other screens use ----
    C2DArray& GetKitTable() { return m_tKits; }
    const C2DArray& GetKitTable() const { return m_tKits; }
    CSaveGameInfo& GetImport() { return m_cImport; }
    int32_t GetListTop() const { return m_nListTop; }
    void SetListTop(int32_t n) { m_nListTop = n; }
    int32_t GetListCount() const { return m_pFileList != nullptr ? m_pFileList->GetCount() : 0; }
    CStringList* GetFileList() const { return m_pFileList; }
    void SetFileList(CStringList* pList);
    CStringList* GetPortraitNames() const { return m_pPortraitNames; }
    void SetImportSource(int32_t n) { m_nImportSource = n; }
    int32_t GetImportSource() const { return m_nImportSource; }
    void SetImportedMaxHP(uint16_t n) { m_nImportedMaxHP = n; }
    void SetDualOldClass(uint8_t nClass) { m_nDualOldClass = nClass; }
    void SetImportKind(uint8_t n) { m_nImportKind = n; }
    // What the record screen's level-up reads of an imported character.
    uint16_t GetImportedMaxHP() const { return m_nImportedMaxHP; }
    uint8_t GetImportKind() const { return m_nImportKind; }
    uint8_t GetDualOldClass() const { return m_nDualOldClass; }
    void SetSpellLevels(uint8_t nLevel, uint8_t nMax) { m_nSpellLevel = nLevel, m_nMaxSpellLevel = nMax; }
    uint8_t GetSpellLevel() const { return m_nSpellLevel; }
    void SetPointsLeft(int32_t nSpells, int32_t nProficiencies, int32_t nThiefSkills)
    {
        m_nSpellPicksLeft = nSpells, m_nProficiencySlotsLeft = nProficiencies, m_nThiefSkillPointsLeft = nThiefSkills;
    }
    void SetLargePortraitChoice(int32_t n) { m_nLargePortrait = n; }
    void SetSoundChoice(int32_t n) { m_nSound = n; }
    void SetHelpHovered(bool b) { m_bHelpHovered = b ? 1 : 0; }
    void SetDefaultHelp(uint32_t nStrref) { m_nDefaultHelp = nStrref; }
    bool IsBackFromLevelUp() const { return m_bBackFromLevelUp != 0; }
    // The talk table's gender tokens and female flag for gender 1 or 2.
    static void ApplyGenderTokens(uint8_t nGender);

    // ---- Steps whose bodies come with the summary, the import and the
    // number panels; in this form they leave the creature as it is ----
    void ApplyClassBasics(CGameSprite& creature) { (void)creature; }
    void ApplyAbilityStats(CGameSprite& creature) { (void)creature; }
    void ApplySoundSetAndBiography(CGameSprite& creature) { (void)creature; }
    void RestoreSnapshot() {}
    void FreeSnapshot();
    void StartHighLevelCharacter(CGameSprite& creature, uint32_t nExperience) { (void)creature, (void)nExperience; }
    bool ImportCharacterFile(const CString& strName) { (void)strName; return false; }
    void CreatePrebuiltParty() {}
    void SelectExportEntry(int32_t nRow) { m_nListSelection = nRow; }
    void AcceptCharacter() {}
    // ---- The finishing steps and the spell tables (CharGenCreature.cpp,
    // CharGenSpellTables.cpp) ----
    // The mark character generation sets on the characters it makes.
    static constexpr uint8_t kGeneratedMark = 1;
    static void MarkGenerated(CGameSprite& sprite);
    // A fresh creature's record: flags, start experience, armour class,
    // attacks, morale, dialog "MULTIG", reputation, no biography; its
    // effects applied again.
    void ResetBaseCreature(CGameSprite& sprite);
    // The end of the skills step: starting gold, effects applied again.
    void FinishCharacter(CGameSprite& sprite);
    // On accept: script "DPLAYER3", the alignment's reputation, gold when
    // it has none.
    void CompleteCharacter(CGameSprite& sprite);
    // The spell level the spell step shows, 1-based.
    uint8_t GetCurrentSpellLevel() const { return m_nSpellLevel; }
    void SetCurrentSpellLevel(uint8_t nLevel) { m_nSpellLevel = nLevel; }
    // Wizard spells the character may take at the current spell level
    // ("MxSplWiz" plus 1) and spells a sorcerer knows there ("SplSrcKn"),
    // read at (spell level - 1, wizard level - 1).
    int32_t GetWizardSpellSlots(CGameSprite& sprite);
    int32_t GetSorcererSpellsKnown(CGameSprite& sprite);
    // The cell both read, as a leading decimal number (0 for none); a place
    // outside the table reads its default cell.
    static int32_t ReadSpellTableCell(const C2DArray& table, int32_t nSpellLevel, int32_t nWizardLevel);

    // ---- The ability roll and the point panels (CharGenAbilities.cpp,
    // CharGenPointPanels.cpp) ----
    // The six abilities in roll order: STR, DEX, CON, INT, WIS, CHA.
    static constexpr int kAbilityCount = 6;
    // Attempts of one ability before the last roll stands.
    static constexpr int32_t kMaxAbilityAttempts = 10000;
    // count rolls of (rand() % sides) + 1 summed; the lowest taken off when
    // bDrop is set.
    static int32_t RollDice(int32_t nSides, int32_t nCount, bool bDrop);
    // One 3d6 roll of one ability against the race and class tables; the
    // score and bounds are written whether or not the roll is allowed.
    bool RollAbility(CGameSprite& creature, const char* pszMin, const char* pszMax, const char* pszMod,
                     uint8_t& nScore, uint8_t& nMinimum, uint8_t& nMaximum);
    void RollAbilities(CGameSprite& creature);
    void ClearStoredAbilities();
    bool IsStoredAbilitiesEmpty() const;
    void StoreAbilities(uint8_t nStr, uint8_t nStrBonus, uint8_t nDex, uint8_t nCon, uint8_t nInt, uint8_t nWis,
                        uint8_t nChr, int32_t nPoints);
    void RecallAbilities(uint8_t& nStr, uint8_t& nStrBonus, uint8_t& nDex, uint8_t& nCon, uint8_t& nInt,
                         uint8_t& nWis, uint8_t& nChr, int32_t& nPoints) const;
    // The record byte of ability n in roll order.
    static uint8_t& AbilityByte(CGameSprite& creature, int nAbility);
    int32_t GetAbilityPointsLeft() const { return m_nAbilityPointsLeft; }
    void SetAbilityPointsLeft(int32_t n) { m_nAbilityPointsLeft = n; }
    uint8_t GetAbilityMin(int n) const { return m_nAbilityMin[n]; }
    uint8_t GetAbilityMax(int n) const { return m_nAbilityMax[n]; }
    // Rolls that hit the attempt bound since the screen was made.
    uint32_t GetUnboundedRolls() const { return m_nUnboundedRolls; }
    int32_t GetHatedRaceTop() const { return m_nHatedRaceTop; }
    void SetHatedRaceTop(int32_t n) { m_nHatedRaceTop = n; }
    int32_t GetHatedRaceCount() const { return m_nHatedRaceCount; }
    int32_t GetThiefSkillPointsLeft() const { return m_nThiefSkillPointsLeft; }
    int32_t GetSkillAtEntry(int n) const { return m_nSkillAtEntry[n]; }
    int32_t GetSkillTop() const { return m_nSkillTop; }
    void SetSkillTop(int32_t n) { m_nSkillTop = uint8_t(n < 0 ? 0 : n > 1 ? 1 : n); }
    void AddThiefSkillPoints(int32_t n) { m_nThiefSkillPointsLeft += n; }
    // A skill the class may spend points on (by skill index 0-6).
    static bool IsThiefSkillAvailable(const CGameSprite& creature, int32_t nSkill);
    bool IsImportedCharacter() const { return m_nImportedMaxHP != 0; }

private:
    void ApplyDone(uint32_t nPanelId, CGameSprite& creature);
    void DoneOnProficiencies(CGameSprite& creature);
    void DoneOnExport(CGameSprite& creature);
    void DoneOnBiography(CGameSprite& creature);
    void DoneOnImport(CGameSprite& creature);
    void BuildPortraitList(uint8_t nGender);
    void SetUpSkills(CGameSprite& creature);
    void FinishStep(int32_t nCreatureId);
    void UpdateToggles(uint32_t nPanelId, CGameSprite& creature);
    void UpdateKitButtons(CGameSprite& creature);
    void UpdateStartPanel();
    void ResetAbilityPanel(CGameSprite& creature);
    void UpdateAbilityPanel(CGameSprite& creature);
    void UpdateHatedRacePanel(CGameSprite& creature);
    void LoadAbilityTables();
    // One ability's cells of the four tables for the creature's race, class
    // and school.
    struct CAbilityBounds {
        int32_t nRaceMin = 0, nRaceMax = 0, nRaceMod = 0, nClassMin = 0, nClassMod = 0;
    };
    CAbilityBounds GetAbilityBounds(CGameSprite& creature, const char* pszMin, const char* pszMax, const char* pszMod);
    static bool RollWithin(const CAbilityBounds& bounds, uint8_t& nScore, uint8_t& nMinimum, uint8_t& nMaximum);
    void ResetThiefSkillPanel(CGameSprite& creature);
    void UpdateThiefSkillPanel(CGameSprite& creature);
    // The rows of the rule tables' racial-enemy table.
    static uint16_t HatedRaceRows();
    // The Done button of a panel: control 0, or 5 on 15, 6 on 18, 7 on 22.
    static uint32_t DoneButtonOf(uint32_t nPanelId);
    static void FreeList(CStringList*& pList);

    // Members in the order of the screen's record.
    C2DArray m_tKits;
    CSaveGameInfo m_cImport;
    uint32_t* m_pPressedKeys = m_keys.m_buffer;
    uint32_t m_bCtrlDown = 0, m_bShiftDown = 0, m_bCapsLock = 0;
    int32_t m_nLowestStep = 0;
    int32_t m_nCurrentStep = 0;
    int32_t m_nCharacterId = -1;
    int32_t m_nProficiencySlotsLeft = 0;
    int32_t m_nAbilityPointsLeft = 0;
    int32_t m_nSpellPicksLeft = 0;
    int32_t m_nThiefSkillPointsLeft = 0;
    int32_t m_nSkillAtEntry[7] = {};
    uint8_t m_nAbilityMin[6] = {};
    uint8_t m_nAbilityMax[6] = {};
    int32_t m_nMaxProficiencyStars = 0;
    POSITION m_posPortrait = nullptr;
    CStringList* m_pPortraitNames = nullptr;  // owned
    CTypedPtrList<CUIPanel*> m_lPopups{10};   // the top last
    int32_t m_nMode = 0;
    int32_t m_nCharacterSlot = 0;
    int32_t m_nHatedRaceTop = 0;
    uint8_t m_nColorRange = 0;
    uint8_t m_nStoredAbilities[7] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int32_t m_nStoredPoints = -1;
    int32_t m_nSmallPortrait = -1, m_nLargePortrait = -1;
    CStringList* m_pPathList = nullptr;  // owned
    int32_t m_nSound = -1;
    int32_t m_nSoundPreviewLetter = 'a';
    int32_t m_nListSelection = -1;
    int32_t m_nListTop = 0;
    CStringList* m_pFileList = nullptr;   // owned
    CStringList* m_pSoundSets = nullptr;  // owned
    CVidFont m_fontHeading, m_fontStoneSmall, m_fontTool;
    CTypedPtrList<CResRef*> m_lSpellChoices{10};  // owned entries
    uint8_t m_bBackFromLevelUp = 0;
    void* m_pSavedBaseStats = nullptr;     // owned, a copy of the base block
    void* m_pSavedDerivedStats = nullptr;  // owned
    int32_t m_nSavedExtra = 0;
    uint8_t m_nSpellLevel = 1;
    uint8_t m_nMaxSpellLevel = 1;
    uint16_t m_nImportedMaxHP = 0, m_nImportedExtra = 0;
    uint8_t m_nDualOldClass = 0;
    uint32_t m_nDualKit = kNoKit;
    int32_t m_bDualOldClassActive = 0;
    uint8_t m_nImportKind = 0;
    uint16_t m_nSchoolPicks = 0, m_nSchoolMemorized = 0;
    uint16_t m_nProficiencyTop = 8;
    uint8_t m_nSkillTop = 0;
    uint16_t m_nHatedRaceCount = 0;
    int32_t m_nImportSource = 0;
    uint32_t m_nDefaultHelp = 0;
    uint8_t m_bHelpHovered = 0;
    uint32_t m_nShownHelp = 0;
    int32_t m_bExpansionStart = 0, m_nExpansionXPGap = 0;
    CString m_sImportName;
    uint32_t m_nStarts = 0;       // StartCharGen calls
    uint8_t m_bStartFailed = 0;   // no creature could be built: hand back
    // The ability rule tables, read at the first roll.
    C2DArray m_tAbRaceRq, m_tAbRaceAd, m_tAbClasRq, m_tAbClsMod;
    uint8_t m_bAbilityTablesLoaded = 0;
    // The bounds of the last roll and what they were read for.
    CAbilityBounds m_aBounds[kAbilityCount];
    uint8_t m_bBoundsValid = 0, m_nBoundsRace = 0, m_nBoundsClass = 0;
    uint32_t m_nBoundsKit = 0;
    uint64_t m_nBoundsGeneration = 0;
    uint32_t m_nUnboundedRolls = 0;
};
