#pragma once

// The game's rule tables: 200 text tables and 6 symbol tables, each loaded
// once by its resource name when the game object is built, plus one table
// per kit named by "KitList". Every rule question of the game is answered
// from them. A missing table is empty, so a query gives its default; no query
// reports an error.
//
// Cells become numbers in two ways, kept apart because the tables rely on
// both: read as a number (the leading decimal integer, 0 without digits),
// and scanned (the target keeps its value when the cell holds no number).

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "game/RuleTableList.h"
#include "resource/2DArray.h"
#include "resource/ResRef.h"
#include "script/IdsTable.h"

class CGameSprite;
class CObjectSpecifier;
class CDerivedStats;
class CItem;
class CObjectList;

// A list of 32-bit numbers; nodes come in blocks of 10.
class CDWordList : public CNodeList<uint32_t> {
public:
    explicit CDWordList(int nBlockSize = 10) : CNodeList<uint32_t>(nBlockSize) {}
    POSITION AddTail(uint32_t n) { return LinkTail(n); }
};

class CGameRules {
public:
    static constexpr uint32_t kNoKit = 0x4000;
    static constexpr int kMaxKitTables = 256;

    // Loads every table by name, then the kit tables.
    CGameRules();
    // Deletes the kit tables, then the tables in reverse member order.
    ~CGameRules();
    CGameRules(const CGameRules&) = delete;
    CGameRules& operator=(const CGameRules&) = delete;

    // ---- Cell readers ----
    // The decimal integer at the start of the cell (blanks skipped, a sign),
    // 0 when no digit comes.
    static int32_t ReadNumber(const CString& strCell);
    // The cell as a decimal integer or float: false, and the target as it
    // was, when the cell does not begin with a number.
    static bool Scan(const CString& strCell, int32_t& nValue);
    static bool Scan(const CString& strCell, float& fValue);

    // ---- Class keys ----
    CString GetClassString(uint8_t nClass, uint32_t nKit) const;
    static CString GetRaceString(uint8_t nRace);
    static CString GetAlignmentString(uint8_t nAlignment);
    int32_t GetClassKitColumn(uint8_t nClass, uint32_t nKit) const;
    // The class-ability table of a class and kit, or null; owned here.
    const C2DArray* GetClassAbilityTable(uint8_t nClass, uint32_t nKit) const;
    static CString GetReputationKey(uint16_t nValue);
    static CString GetPowerKey(uint16_t nValue);
    static uint8_t GetFlagIndex(uint16_t nFlag);
    // The number of kit tables loaded.
    int GetKitTableCount() const;

    // ---- Start areas and world values ----
    void GetStartArea(CResRef& area, CPoint& pt) const;
    void GetTutorialStartArea(CResRef& area, CPoint& pt) const;
    void GetMultiplayerStartArea(CResRef& area, CPoint& pt) const;
    CPoint GetStartPosition(int nSlot) const;
    CPoint GetTutorialStartPosition(int nSlot) const;
    CPoint GetMultiplayerStartPosition(int nSlot) const;
    uint8_t GetStartingReputation(uint8_t nAlignment) const;
    CResRef GetFamiliarResref(uint8_t nAlignment) const;
    CResRef GetPartyCharacter(int nRow) const;
    int32_t GetSoundFrequency() const;
    int32_t GetSoundProbability() const;
    int32_t GetSoundReplayDelay() const;
    int32_t GetSoundSpecialProbability() const;
    uint8_t GetDonationRumor(int32_t nAmount) const;
    int32_t GetBountyChance(uint16_t nNumber) const;

    // ---- Thief skills, class skills, limits ----
    int32_t GetThiefStartPoints(const CGameSprite& sprite) const;
    int32_t GetThiefLevelPoints(const CGameSprite& sprite) const;
    int32_t GetThiefStartPointsForThief(const CGameSprite& sprite) const;
    int32_t GetThiefSkillPoints(const CGameSprite& sprite, const CString& strSkill, uint8_t nClass) const;
    int32_t GetClassInitialSkill(const CGameSprite& sprite, const CString& strSkill) const;
    void GetBardSkills(uint8_t nLevel, uint8_t& nValue) const;
    void GetRangerSkills(uint8_t nLevel, uint8_t& nValue) const;
    int32_t GetTrapLimit(const CGameSprite& sprite) const;
    int32_t GetLimit(const CString& strRow) const;

    // ---- Combat values ----
    void GetWeaponStyleBonus(int32_t nStyle, int32_t nPoints, int32_t* pDamageRight, int32_t* pDamageLeft,
                             int32_t* pThac0Right, int32_t* pThac0Left, int32_t* pAcBase, int32_t* pAcMissile,
                             int32_t* pSpeed, int32_t* pCriticalRoll) const;
    int32_t GetClassThac0Bonus(const CGameSprite& sprite) const;
    int32_t GetRaceThac0Bonus(int32_t nRow, uint8_t nRace) const;
    int32_t GetsProficiencyAttacks(uint8_t nClass, uint32_t nKit) const;
    int32_t GetUnarmedDivisor(uint8_t nClass, uint32_t nKit) const;
    int32_t GetZeroSkillThac0(uint8_t nClass, uint32_t nKit) const;
    CString GetMonkFistItem(int32_t nLevel) const;
    uint16_t GetMaxProficiency(uint8_t nClass, uint8_t nFirstClass, uint8_t nSecondClass, int32_t bCombine,
                               int32_t nProficiency, uint32_t nKit) const;
    static int32_t GetWarriorAttackBonus(const CObjectSpecifier& type, const CDerivedStats& stats);

    // ---- Animation tables ----
    int32_t GetAnimationAttributes(uint16_t nAnimationId, char* pArmorMaxCode, uint8_t* pCanLieDown,
                                   uint8_t* pDetectedByInfravision, int32_t* pDoubleBlit, int32_t* pEquipHelmet,
                                   int32_t* pSplitBams, uint8_t* pColorBlood, uint8_t* pColorChunks,
                                   int32_t* pFalseColor, CString* pHeightCode, CString* pHeightCodeHelmet,
                                   CString* pHeightCodeShield, int32_t* pSoundFrequency, uint8_t* pPersonalSpace,
                                   CString* pResRef, CString* pResRefPaperDoll, char* pResRefArmorBase,
                                   char* pResRefArmorSpecific, CString* pResRefShadow) const;
    int32_t GetAnimationSpeed(uint16_t nAnimationId, int32_t nDefault) const;
    void GetDefaultColors(CGameSprite& sprite) const;

    // ---- Class and race texts ----
    int32_t GetRaceTextStrref1(int32_t nRace) const;
    int32_t GetRaceTextStrref(int32_t nRace) const;
    int32_t GetRaceStrref(int32_t nRace) const;
    int32_t GetClassLowerStrref(int32_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassTextStrref(int32_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassMixedStrref(int32_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassTextStrref2(int32_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassTextStrref3(int32_t nClass, uint32_t nKit, uint32_t nFlags) const;
    void GetClassNameLower(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& strResult,
                           const CGameSprite* pSprite) const;
    void GetClassNameMixed(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& strResult,
                           const CGameSprite* pSprite) const;

    // ---- Class, race, alignment and spell rules ----
    static CResRef GetPriestSpellResref(int32_t nLevel, int32_t nIndex);
    static CResRef GetWizardSpellResref(int32_t nLevel, int32_t nIndex);
    int32_t IsHiddenSpell(const CString& strSpell) const;
    int32_t IsFinalSpell(const CString& strSpell) const;
    int32_t IsClassRaceAllowed(uint8_t nClass, uint8_t nRace) const;
    int32_t IsMageSchoolAllowed(uint32_t nSchoolFlags, uint8_t nRace) const;
    int32_t GetAlignmentTableValue(uint8_t nClass, uint8_t nAlignment, uint32_t nKit) const;
    static int32_t IsAlignmentAllowed(int32_t nExclusion, uint8_t nAlignment);
    void GetDualClassScoreRequirements(uint8_t nClass, uint32_t nKit, uint8_t& nStr, uint8_t& nDex, uint8_t& nCon,
                                       uint8_t& nInt, uint8_t& nWis, uint8_t& nChr) const;
    void GetDualClassDestRequirements(uint8_t nClass, uint32_t nKit, uint8_t& nStr, uint8_t& nDex, uint8_t& nCon,
                                      uint8_t& nInt, uint8_t& nWis, uint8_t& nChr) const;
    static int32_t GetMultiClassId(uint8_t nFirst, uint8_t nSecond, uint8_t& nCombined);
    long GetCharacterSound(const CString& strVoiceSet, int32_t nSound, uint8_t nGender) const;
    // The key of a mage school's kit flags in "MGSRCREQ": "0x" and 8 digits.
    static CString GetSchoolKey(uint32_t nFlags);

    // ---- Chapter tables and descriptions ----
    // A new list that the caller owns.
    CDWordList* GetChapterTexts(const CResRef& table, uint8_t nRace, uint8_t nClass, uint16_t nReputation,
                                CResRef& power) const;
    // Appends new names that the caller owns.
    void GetChapterPictures(const CResRef& table, uint8_t nRace, uint8_t nClass, uint16_t nReputation,
                            CResRef& resRef, CTypedPtrList<CResRef*>& pictures) const;
    void GetScriptDescription(const CString& strScript, CString& strTitle, CString& strDescription) const;
    void GetStatDescription(int32_t nStat, CString& strDescription) const;
    void GetMovieDescription(const CString& strMovie, CString& strDescription) const;
    void GetSpellDescription(const CString& strSpell, CString& strDescription) const;

    // ---- Item rules ----
    CResRef GetTakeSound(int32_t nType) const;
    CResRef GetDropSound(int32_t nType) const;
    int32_t GetItemTypeSlot(int32_t nType) const;
    CString GetItemUseUser(const CString& strItem) const;
    int32_t GetItemUseStrref(const CString& strItem) const;
    int32_t GetItemUseFlag(const CString& strItem) const;
    int32_t GetStealSlotFlag(int32_t nSlot) const;

    // ---- Character texts, sounds, dialogs, hints ----
    void GetRaceName(CString& strText, uint8_t nRace) const;
    static void GetAlignmentText(uint8_t nAlignment, CString& strText);
    static void GetGenderName(uint8_t nGender, CString& strText);
    int32_t GetReputationText(int16_t nReputation) const;
    int32_t GetTooltipValue(const CResRef& resRef, int32_t nAbility) const;
    bool GetCreatureSoundSlot(CString& strText, uint8_t nKind) const;
    // The cells of a joinable character's row, unchanged: a resource name
    // or the table's default cell. Once the party entered the expansion
    // the "25" columns answer.
    CString GetPartyDialog(const CString& strScriptName) const;
    CString GetJoinDialog(const CString& strScriptName) const;
    CString GetDreamScript(const CString& strScriptName) const;
    CString GetInteractionDialog(const CString& strScriptName) const;
    bool GetSoundEnvironment(const CString& strKey, uint32_t& nPreset, float& fDamping, float& fDecay,
                             float& fVolume, float& fReverbLevel) const;
    int32_t GetLoadingHint(int32_t nRow) const;
    int32_t GetLoadingHintCount() const;
    const C2DArray& GetNPCLevelTable() const;

    // ---- Level-up abilities and proficiency slots ----
    // Abilities gained, at most 24; leaves the ability filter on the record
    // screen.
    int32_t GetNumLevelUpAbilities(const CObjectSpecifier& type, const CDerivedStats& oldStats,
                                   const CDerivedStats& newStats) const;
    int32_t GetProficiencySlotsGained(const CObjectSpecifier& type, const CDerivedStats& oldStats,
                                      const CDerivedStats& newStats, uint8_t bFormerClass) const;
    int32_t GetProficiencySlots(uint8_t nClass, uint32_t nOldLevel, uint32_t nNewLevel) const;
    void GetLevelUpAbilityTableName(const CGameSprite& sprite, CString& strName) const;
    // A new array of new CLevelUpAbility entries, or null when there are
    // none; the caller deletes the entries, then the array. The table is
    // read afresh on every call.
    CObjectList* GetLevelUpAbilities(const CGameSprite& sprite, uint8_t nFilter) const;

    // ---- Hit points, constitution and starting gold ----
    static int32_t RollHitDice(int32_t nSides, int32_t nCount, int32_t nLevel, int32_t nMinRoll, int32_t nModifier);
    static int32_t RollLevelHitPoints(const C2DArray& table, uint8_t nOldLevel, uint8_t nNewLevel, int32_t nMinRoll,
                                      int32_t nDivisor);
    int32_t RollClassHitPoints(uint8_t nClass, uint8_t nPart, const CDerivedStats& oldStats,
                               const CDerivedStats& newStats, int32_t nMinRoll, int32_t nDivisor,
                               int32_t bUseKit) const;
    void GetConHitPointBonus(uint8_t nClass, uint8_t nConstitution, int32_t& nBonus, int32_t& nMinRoll) const;
    int32_t GetCreatureConHitPointBonus(const CObjectSpecifier& type, const CDerivedStats& stats,
                                        uint8_t nConstitution) const;
    int32_t GetConBonusColumn(uint8_t nConstitution) const;
    // Dice only: callers add the constitution bonus where they need it. The
    // old record is left as it came.
    int32_t GetLevelUpHitPoints(const CObjectSpecifier& type, CDerivedStats& oldStats, const CDerivedStats& newStats,
                                uint8_t nConstitution) const;
    // The record screen's hit dice of a class level: "SIDES" x "ROLLS" +
    // "MODIFIER" of the level's row in the class's hit-point table.
    int32_t GetClassHitDiceValue(uint8_t nClass, uint32_t nKit, int32_t nLevel) const;
    static int32_t RollDice(int32_t nSides, int32_t nCount, int32_t nModifier, int32_t nMultiplier);
    int32_t RollStartingGold(const CGameSprite& sprite) const;

    // ---- Saving throws, THAC0, backstab and thief-skill modifiers ----
    int32_t GetClassSavingThrow(uint8_t nClass, uint8_t nPart, const CDerivedStats& stats,
                                const CString& strSave) const;
    int32_t GetSavingThrow(const CObjectSpecifier& type, const CDerivedStats& stats, uint8_t nConstitution,
                           const CString& strSave) const;
    int32_t GetClassThac0(uint8_t nClass, uint8_t nPart, const CDerivedStats& stats) const;
    int32_t GetCreatureThac0(const CObjectSpecifier& type, const CDerivedStats& stats) const;
    int32_t GetBackstabMultiplier(const CObjectSpecifier& type, const CDerivedStats& stats, uint32_t nKit) const;
    // The seven skills in the order pick pockets, open locks, find traps,
    // move silently, hide in shadows, detect illusion, set traps.
    void GetThiefSkillModifiers(const CObjectSpecifier& type, const CDerivedStats& stats, int32_t* pModifiers) const;
    void ApplyThiefSkillModifiers(const CObjectSpecifier& type, const CDerivedStats& stats, int16_t* pSkills) const;
    static void ZeroThiefSkills(const CObjectSpecifier& type, const CDerivedStats& stats, uint8_t* pSkills);

    // ---- Spell slots, experience levels and lore ----
    int32_t GetMaxPriestSpells(const CObjectSpecifier& type, const CDerivedStats& stats, int32_t nSpellLevel,
                               int32_t& nWisdomBonus) const;
    int32_t GetMaxWizardSpells(const CObjectSpecifier& type, const CDerivedStats& stats, uint32_t nKit,
                               int32_t nSpellLevel) const;
    void AdvanceClassLevel(uint8_t nClass, uint8_t nPart, uint8_t nCurrent, uint8_t nFormer,
                           CDerivedStats& stats) const;
    void UpdateClassLevels(const CObjectSpecifier& type, CDerivedStats& stats) const;
    // The experience at which the level begins; a level the table has no
    // column for (0 and below among them) reads its default cell.
    int32_t GetXPForLevelByName(const CString& strClass, int32_t nLevel) const;
    int32_t GetXPForLevel(uint8_t nClass, uint8_t nLevel) const;
    int32_t GetPriestSpellTableValue(int32_t n) const;
    uint32_t GetXPCap(const CObjectSpecifier& type) const;
    uint8_t GetLore(const CObjectSpecifier& type, const CDerivedStats& stats) const;
    int32_t GetLoreBonus(uint8_t nFirst, uint8_t nSecond) const;
    void GetAutoPickSpell(CResRef& resRef, uint8_t nLevel, uint8_t nIndex) const;

    // ---- Proficiencies, dual-classing and other character rules ----
    uint8_t CanDualClass(uint8_t nSource, uint8_t nTarget, uint32_t nKit) const;
    int32_t FindWeaponProficiency(int32_t nId) const;
    int32_t GetWeaponProficiencyId(int32_t nRow) const;
    int32_t GetWeaponProficiencyEntry(int32_t nId) const;
    int32_t GetHatedRace(int16_t nRow) const;
    uint8_t GetHatedRace2(int16_t nRow) const;
    int32_t GetHatedRace3(int16_t nRow) const;
    int32_t FindHatedRaceValue(uint16_t nRace) const;
    int32_t GetWeaponSlotCount(uint8_t nClass, uint32_t nKit) const;
    bool IsContingencyCondition(int32_t& nFirst, int32_t& nSecond, uint16_t nRow) const;
    bool IsContingencyTarget(int32_t& nFirst, int32_t& nSecond, uint16_t nRow) const;
    // "CONTINGX": per spell level the spells no storing effect may take.
    const C2DArray& GetContingencyExclusions() const { return m_tCONTINGX; }
    int32_t GetIntModifier(const CDerivedStats& stats) const;
    int32_t GetIntModifier2(const CDerivedStats& stats) const;
    void GetIntoxicationModifier(uint8_t nConstitution, int32_t& nFirst, int32_t& nSecond, int32_t& nThird) const;
    int32_t GetItemExclusion(const CItem* pItem) const;
    int32_t GetRaiseDeadCost(const CObjectSpecifier& type, const CDerivedStats& stats) const;
    void ApplyStorePriceModifiers(uint8_t nCharisma, int16_t nReputation, uint32_t& nPrice) const;

    // ---- Starting equipment (RuleStartEquipment.cpp) ----
    // Gives a party member the "25StWeap" items of its class and kit (the
    // fixed column 53 when bFixedColumn is set): into the slot of each item's
    // row when the character may hold it there, else into the backpack.
    void GiveStartingEquipment(CGameSprite& sprite, int32_t bFixedColumn) const;

    // ---- Tables read directly ----
    const C2DArray& GetHappinessTable() const { return m_tHAPPY; }
    // Reaction modifiers by charisma and by reputation: row 0, one column
    // per value from 1.
    const C2DArray& GetCharismaReactionTable() const { return m_tRModCHR; }
    const C2DArray& GetReputationReactionTable() const { return m_tRModRep; }
    const C2DArray& GetReputationTable() const { return m_tReputati; }
    const C2DArray& GetInteractionDialogTable() const { return m_tINTERDIA; }
    const C2DArray& GetPartyDialogTable() const { return m_tPDIALOG; }
    const C2DArray& GetMovieSoundTable() const { return m_tMVESND; }
    const C2DArray& GetWildSurgeTable() const { return m_tWILDMAG; }
    const C2DArray& GetKitListTable() const { return m_tKitList; }
    const C2DArray& GetWeaponSlotTable() const { return m_tNUMWSLOT; }
    // "RandColr": a column per random colour value (row 0), its colours below.
    const C2DArray& GetRandomColorTable() const { return m_tRandColr; }
    // Action ids whose objects are not decoded when they become current.
    const CIdsTable& GetNoDecodeTable() const { return m_idsNoDecode; }
    // The visual-projectile and projectile tables of the projectile factory.
    const CIdsTable& GetVisualProjectileTable() const { return m_idsVEFProj; }
    const CIdsTable& GetProjectileTable() const { return m_idsProjectl; }
    // Action ids that run in the same tick as the action before them.
    bool IsInstantAction(int16_t nId) const { return m_instantActions.Contains(nId); }
    // Action ids that a sleeping or dead creature still carries out
    // ("ACTSLEEP"), and those whose objects are not decoded ("NoDecode").
    bool IsSleepAction(int16_t nId) const { return m_sleepActions.Contains(nId); }
    bool IsNoDecodeAction(int16_t nId) const { return m_noDecodeActions.Contains(nId); }
    // The calendar of the date tokens.
    const C2DArray& GetMonthsTable() const { return m_tMONTHS; }
    const C2DArray& GetYearsTable() const { return m_tYEARS; }
    const C2DArray& GetTokenTable() const { return m_tTOKENTXT; }
    const C2DArray& GetPortraitTable() const { return m_tPortrait; }
    // Tables of the script actions: master areas, wish powers, experience
    // awards and entry points.
    const C2DArray& GetMasterAreaTable() const { return m_tMastArea; }
    const C2DArray& GetWishTable() const { return m_tWish; }
    const C2DArray& GetExperienceListTable() const { return m_tXPLIST; }
    const C2DArray& GetEntriesTable() const { return m_tEntries; }
    // The sequence an item plays when its ability is used, by item name.
    const C2DArray& GetItemAnimationTable() const { return m_tITEMANIM; }
    // The random-treasure tables, in the order an item's name is rolled
    // through them.
    const C2DArray& GetRandomEquipmentTable() const { return m_tRNDEQUIP; }
    const C2DArray& GetRandomTreasureTable() const { return m_tRNDTREAS; }
    const C2DArray& GetRandomMagicTable() const { return m_tRNDMAGIC; }
    const C2DArray& GetRandomWeaponTable() const { return m_tRNDWEP; }
    const C2DArray& GetRandomScrollTable() const { return m_tRNDSCROL; }
    // The campaign's start table, loaded again when a campaign is chosen.
    C2DArray& GetStartTable() { return m_tSTARTARE; }
    // Character generation's spell step: wizard spells to take ("MxSplWiz")
    // and a sorcerer's known spells ("SplSrcKn"), by spell and wizard level.
    const C2DArray& GetWizardSpellTable() const { return m_tMxSplWiz; }
    const C2DArray& GetSorcererKnownTable() const { return m_tSplSrcKn; }
    // The protagonist's race and class words of the talk tokens.
    int32_t GetProtagonistRaceStrref(uint8_t nRace) const { return GetRaceTextStrref1(nRace); }
    void GetProtagonistClassName(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& strResult,
                                 const CGameSprite* pSprite) const
    {
        GetClassNameLower(nClass, nKit, nFlags, strResult, pSprite);
    }
    // The text table of that resource name (as the list spells it), or null.
    const C2DArray* FindTable(const char* pszName) const;
    const CIdsTable* FindIdsTable(const char* pszName) const;

private:
    struct CTrueKit {
        bool bKit = false;    // the kit value names a "KitList" row of this class
        uint32_t nKit = 0;    // the kit value to go on with (0x4000 when no true kit)
        int32_t nRow = 0;     // the "KitList" row of a true kit
        int32_t nNumber = 0;  // the kit number of a third-form value, else 0
    };
    CTrueKit TestKit(uint8_t nClass, uint32_t nKit) const;

    // The creature's class row (first and second class of the split).
    void GetClassRows(const CGameSprite& sprite, CString& strFirst, CString& strSecond) const;
    int32_t FindClassText(int32_t nClass, uint32_t nKit, uint32_t nFlags, int nColumn, bool bRetry) const;
    int32_t FindRaceText(int32_t nRace, int nColumn) const;
    void GetClassName(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& strResult, const CGameSprite* pSprite,
                      bool bMixed) const;
    void GetDualClassRequirements(const C2DArray& table, uint8_t nClass, uint32_t nKit, uint8_t* pScores[6]) const;
    CResRef GetStartAreaOf(const char* pszArea, const char* pszX, const char* pszY, CResRef& area, CPoint& pt) const;
    CPoint GetStartPositionOf(const char* pszX, const char* pszY, int nSlot) const;
    void GetDescription(const C2DArray& table, const CString& strRow, CString& strDescription) const;
    // The creature's thief-skill modifiers; false, outputs untouched, when
    // the specifier names no creature.
    bool ComputeThiefSkillModifiers(const CObjectSpecifier& type, const CDerivedStats& stats,
                                    int32_t* pModifiers) const;
    int GetAbilityParts(const CObjectSpecifier& type, bool bDual, uint8_t nCurrent, uint8_t* pParts,
                        CString* pRows) const;
    bool IsContingencyRow(const C2DArray& table, int32_t& nFirst, int32_t& nSecond, uint16_t nRow) const;

#define OSTREL_DECLARE_2DA(name, res) C2DArray m_t##name;
#define OSTREL_DECLARE_IDS(name, res) CIdsTable m_ids##name;
#define OSTREL_DECLARE_KITS(name, res) C2DArray m_t##name; C2DArray* m_pKitTables[kMaxKitTables] = {};
    OSTREL_RULE_TABLES(OSTREL_DECLARE_2DA, OSTREL_DECLARE_IDS, OSTREL_DECLARE_KITS)
#undef OSTREL_DECLARE_2DA
#undef OSTREL_DECLARE_IDS
#undef OSTREL_DECLARE_KITS
    CActionIdSet m_instantActions;  // the ids of "Instant", built once
    CActionIdSet m_sleepActions;    // the ids of "ACTSLEEP", built once
    CActionIdSet m_noDecodeActions; // the ids of "NoDecode", built once
};

// The banter settings that the banter queries fall back to; the main game
// screen stores their results back.
extern int32_t g_nBanterFrequency;
extern int32_t g_nBanterProbability;
extern int32_t g_nBanterReplayDelay;
extern int32_t g_nBanterSpecialProbability;

// The program-wide experience cap: 161000 until a campaign's start table
// sets it. The experience rules compare it unsigned.
extern int32_t g_nExperienceCap;
