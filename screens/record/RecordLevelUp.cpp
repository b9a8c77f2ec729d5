// Levelling up on the record screen: the preparation of the level-up panel
// (new levels, hit points, saves, points to distribute and the summary), its
// Done and Cancel, the sorcerer's spell picks that follow and the
// high-level abilities taken with it.

#include <algorithm>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "game/ClassParts.h"
#include "resource/2DArray.h"
#include "game/GameRules.h"
#include "game/LevelUpAbility.h"
#include "game/ObjectList.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessage.h"
#include "resource/TlkTable.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/ScreenRecord.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace record_levelup {

constexpr uint32_t kSummaryText = 110;
constexpr uint32_t kAbilityButton = 126, kTextToggleButton = 125, kDoneButton = 0;
constexpr int16_t kStatMaxHitPoints = 1, kStatLore = 25, kStatBackstab = 56, kStatWarriorBonus = 57,
                  kStatPolymorphed = 59;
constexpr int32_t kSkillCeiling = 250;
constexpr int32_t kFirstCountedRow = 8, kLastProficiencyRow = 31, kProficiencyRows = 32;
constexpr uint16_t kOpcodeAbility = 313, kOpcodeNoLevelUp = 216;
constexpr uint32_t kStateNoLevelUp = 0x800;
constexpr uint8_t kSorcerer = 19;
constexpr int kPriestLevels = 7, kWizardLevels = 9;
const char* const kSaveKinds[5] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};
constexpr uint32_t kSaveStrrefs[5] = {5277, 5278, 5279, 5282, 5292};
// The order in which the thief-skill percentages scale the skills.
const char* const kScaledSkills[7] = {"PICK_POCKETS",  "SET_TRAPS",       "OPEN_LOCKS",     "FIND_TRAPS",
                                      "MOVE_SILENTLY", "HIDE_IN_SHADOWS", "DETECT_ILLUSION"};
// What character generation keeps of an imported character: 0 for a new
// one, made from level 0 with no old class of its own.
CScreenCharGen* LevelUpCharGen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCharGenScreen() : nullptr;
}
int32_t CharGenImportedMaxHP()
{
    const CScreenCharGen* p = LevelUpCharGen();
    return p != nullptr ? p->GetImportedMaxHP() : 0;
}
int32_t CharGenImportKind()
{
    const CScreenCharGen* p = LevelUpCharGen();
    return p != nullptr ? p->GetImportKind() : 0;
}
int32_t CharGenDualOldClass()
{
    const CScreenCharGen* p = LevelUpCharGen();
    return p != nullptr ? p->GetDualOldClass() : 0;
}

CString Text(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

// The seven thief-skill bytes in the order pick pockets, open locks, find
// traps, move silently, hide in shadows, detect illusion, set traps.
uint8_t* SkillByte(CCreatureFileHeader& base, int n)
{
    switch (n) {
    case 0: return &base.m_pickPocket;
    case 1: return &base.m_lockPicking;
    case 2: return &base.m_traps;
    case 3: return &base.m_stealth;
    case 4: return &base.m_hideInShadows;
    case 5: return &base.m_detectIllusion;
    default: return &base.m_setTraps;
    }
}

// The byte of a skill named as the percentage table names it.
uint8_t* NamedSkillByte(CCreatureFileHeader& base, const char* pszName)
{
    static const char* const kOrder[7] = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                                          "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};
    for (int n = 0; n < 7; n++) {
        if (std::strcmp(kOrder[n], pszName) == 0)
            return SkillByte(base, n);
    }
    return nullptr;
}

uint8_t* SaveByte(CCreatureFileHeader& base, int n)
{
    uint8_t* saves[5] = {&base.m_saveVsDeath, &base.m_saveVsWands, &base.m_saveVsPoly, &base.m_saveVsBreath,
                         &base.m_saveVsSpell};
    return saves[n];
}

int32_t Level(const CDerivedStats& stats, int n)
{
    static constexpr int16_t kLevels[3] = {CDerivedStats::kLevel1, CDerivedStats::kLevel2, CDerivedStats::kLevel3};
    return stats.GetStat(kLevels[n]);
}

void SetLevel(CDerivedStats& stats, int n, int32_t nLevel)
{
    static constexpr int16_t kLevels[3] = {CDerivedStats::kLevel1, CDerivedStats::kLevel2, CDerivedStats::kLevel3};
    stats.SetStat(kLevels[n], nLevel);
}

// Marks the creature for a state message and evaluates its effects again,
// so that its current statistics follow its base statistics.
void Reevaluate(CGameSprite& creature)
{
    creature.SetStateMessagePending();
    creature.SetEvaluateEffects(true);
    creature.ProcessEffectList();
}

void DeleteRows(CObjectList*& pRows)
{
    if (pRows == nullptr)
        return;
    for (int n = 0; n < pRows->GetSize(); n++)
        delete static_cast<CLevelUpAbility*>(pRows->GetAt(n));
    delete pRows;
    pRows = nullptr;
}

// The summary's two outputs: text area 110 of panel 3 and the level-up
// text list.
class CSummary {
public:
    CSummary(CScreenRecord& screen, CUIControlTextDisplay* pText, CStringList& lines)
        : m_screen(screen), m_pText(pText), m_lines(lines)
    {
    }
    void Add(const CString& strLine)
    {
        if (m_pText != nullptr)
            m_screen.TextDisplayAppendf(m_pText, "%s", static_cast<const char*>(strLine));
        m_lines.AddTail(strLine);
    }
    void Line(uint32_t nStrref, int64_t nValue)
    {
        CString strLine;
        strLine.Format("%s: %i", static_cast<const char*>(Text(nStrref)), int32_t(nValue));
        Add(strLine);
    }
    void Heading(uint32_t nStrref) { Add(Text(nStrref)); }
    void Blank() { Add(CString()); }

private:
    CScreenRecord& m_screen;
    CUIControlTextDisplay* m_pText;
    CStringList& m_lines;
};

}  // namespace record_levelup

// ---- Preparation ----

void CScreenRecord::ResetLevelUpPanel(CGameSprite* pCreature)
{
    using namespace record_levelup;
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr)
        return;
    CGameRules& rules = pGame->GetRules();
    CUIPanel* pPanel = Panel(kLevelUpPanel);
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kSummaryText)) : nullptr;
    CCreatureFileHeader& base = pCreature->GetBaseStats();
    const CObjectSpecifier type = pCreature->GetAIType();
    const uint8_t nClass = type.GetClass();
    const uint32_t nKit = pCreature->GetKit();

    // 1-3
    pCreature->SetLevellingUp(true);
    m_bLevelUpTextShown = true;
    m_pLevelUpText->RemoveAll();
    if (pText != nullptr)
        pText->RemoveAll();
    CSummary summary(*this, pText, *m_pLevelUpText);
    summary.Heading(5259);
    summary.Blank();
    Reevaluate(*pCreature);

    // 4-5: the undo copies; old keeps the levels from before.
    delete static_cast<CCreatureFileHeader*>(m_pSavedHeader);
    delete static_cast<CDerivedStats*>(m_pSavedDerivedStats);
    m_pSavedHeader = new CCreatureFileHeader(base);
    m_pSavedDerivedStats = new CDerivedStats(pCreature->GetDerivedStats());
    m_nSavedCompanionValue = pCreature->GetCompanionHitPoints();
    CDerivedStats old(pCreature->GetDerivedStats());
    rules.UpdateClassLevels(type, pCreature->GetDerivedStats());

    // 6
    if (nClass == kSorcerer)
        m_nOldLevel = Level(old, 0);

    // 7: a dual-classed character whose new class passes its old one.
    m_bOldClassRegained = false;
    uint8_t nActive = 0, nFormer = 0;
    type.SplitMultiClass(pCreature->GetFlags(), nActive, nFormer);
    {
        const CDerivedStats& now = pCreature->GetDerivedStats();
        if (nActive != nFormer && now.GetClassLevel(nClass, nActive) > now.GetClassLevel(nClass, nFormer) &&
            (old.GetClassLevel(nClass, nActive) <= old.GetClassLevel(nClass, nFormer) || m_bFromCharGen)) {
            pCreature->MergeProficiencies();
            m_bOldClassRegained = true;
            summary.Heading(5261);
            summary.Blank();
            Reevaluate(*pCreature);
            rules.UpdateClassLevels(type, pCreature->GetDerivedStats());
        }
    }
    CDerivedStats& now = pCreature->GetDerivedStats();

    // 8-9: the snapshot and the room left in the allowances.
    const bool bMatchSecond = class_parts::MatchClass(type, nFormer);
    int64_t nCapacity = 0;
    for (int32_t nRow = 0; nRow < kProficiencyRows; nRow++) {
        const int16_t nId = int16_t(rules.GetWeaponProficiencyId(nRow));
        int32_t nLow = std::max(0, pCreature->GetProficiency(nId));
        if (bMatchSecond)
            nLow = std::max(nLow, pCreature->GetProficiencySecond(nId));
        m_proficiencySnapshot[nRow] = uint8_t(nLow);
        if (nRow < kFirstCountedRow)
            continue;
        const int32_t nAllowance = GetLevelUpAllowance(*pCreature, nRow);
        nCapacity += nAllowance;
        if (nAllowance > 0)
            nCapacity -= std::max(0, pCreature->GetProficiency(nId));
    }
    nCapacity = std::max<int64_t>(0, nCapacity);

    // 10
    int64_t nPoints = rules.GetProficiencySlotsGained(type, old, now, 0);
    if (m_bFromCharGen && !(CharGenImportedMaxHP() != 0 && CharGenImportKind() == 0x20)) {
        CDerivedStats first(old);
        for (int n = 0; n < 3; n++)
            SetLevel(first, n, std::min(Level(first, n), 1));
        nPoints = int64_t(rules.GetProficiencySlotsGained(type, first, now, 0)) + m_nExtraProficiencyPoints;
    }
    m_nProficiencyPoints = int32_t(std::min(nPoints, nCapacity));

    // 11
    m_nAbilitiesToChoose = rules.GetNumLevelUpAbilities(type, old, now);
    m_bNoAbilityAvailable = 1;
    if (m_nAbilitiesToChoose > 0) {
        auto* pRows = rules.GetLevelUpAbilities(*pCreature, m_nAbilityLevel);
        for (int n = 0; pRows != nullptr && n < pRows->GetSize(); n++) {
            if (IsAbilityAvailable(pCreature, *static_cast<CLevelUpAbility*>(pRows->GetAt(n)))) {
                m_bNoAbilityAvailable = 0;
                break;
            }
        }
        DeleteRows(pRows);
    }

    // 12
    if (m_nProficiencyPoints > 0) {
        summary.Line(5271, m_nProficiencyPoints);
        summary.Blank();
    }

    // 13: saving throws.
    for (int n = 0; n < 5; n++) {
        const int32_t nNew = rules.GetSavingThrow(type, now, base.m_CON, kSaveKinds[n]);
        uint8_t* pSave = SaveByte(base, n);
        if (int8_t(*pSave) != nNew)
            summary.Line(kSaveStrrefs[n], int64_t(int8_t(*pSave)) - nNew);
        *pSave = uint8_t(nNew);
    }
    summary.Blank();

    // 14: hit points, rolled once per set of levels.
    bool bRoll = m_bFromCharGen;
    for (int n = 0; n < 3; n++)
        bRoll = bRoll || Level(now, n) != pCreature->GetLastRollLevel(n);
    if (bRoll) {
        int32_t nRoll = 0;
        if (m_bFromCharGen && CharGenImportKind() < 0x20) {
            CDerivedStats zero(old);
            for (int n = 0; n < 3; n++)
                SetLevel(zero, n, 0);
            nRoll = rules.GetLevelUpHitPoints(type, zero, now, base.m_CON);
        } else {
            nRoll = rules.GetLevelUpHitPoints(type, old, now, base.m_CON);
        }
        for (int n = 0; n < 3; n++)
            pCreature->SetLastRollLevel(n, uint8_t(Level(now, n)));
        pCreature->SetLastRollHitPoints(nRoll);
    }
    int64_t nRoll = pCreature->GetLastRollHitPoints();
    if (nActive == nFormer)
        nRoll = std::max<int64_t>(nRoll, 1);
    base.m_maxHitPointsBase = uint16_t(std::clamp<int64_t>(base.m_maxHitPointsBase + nRoll, 0, 0xFFFF));
    base.m_hitPoints = int16_t(std::clamp<int64_t>(base.m_hitPoints + nRoll, -0x8000, 0x7FFF));

    // 15: an imported character keeps the hit points it came with. The
    // average level counts the levels that are not 0; with none it is 0.
    if (m_bFromCharGen && CharGenImportedMaxHP() != 0) {
        int32_t nBonus = 0, nMinRoll = 0;
        rules.GetConHitPointBonus(class_parts::OrFighter(nClass).parts[0], base.m_CON, nBonus, nMinRoll);
        int64_t nSum = 0, nCounted = 0;
        for (int n = 0; n < 3; n++) {
            nSum += Level(now, n);
            nCounted += Level(now, n) != 0 ? 1 : 0;
        }
        const int64_t nExtra = int64_t(nBonus) * (nCounted != 0 ? nSum / nCounted : 0);
        const int64_t nBest = std::max<int64_t>(base.m_hitPoints, base.m_maxHitPointsBase);
        if (nBest + nExtra < CharGenImportedMaxHP()) {
            base.m_hitPoints = int16_t(CharGenImportedMaxHP());
            base.m_maxHitPointsBase = uint16_t(CharGenImportedMaxHP());
        } else {
            base.m_hitPoints = int16_t(std::min<int64_t>(nBest, 0x7FFF));
            base.m_maxHitPointsBase = uint16_t(std::min<int64_t>(nBest, 0xFFFF));
        }
    }

    // 16: a worse THAC0 from the tables is not taken.
    const int32_t nThac0 = std::min<int32_t>(base.m_thac0, rules.GetCreatureThac0(type, now));
    if (nThac0 != base.m_thac0)
        summary.Line(5305, int64_t(base.m_thac0) - nThac0);
    base.m_thac0 = int8_t(nThac0);

    // 17-18: spell slots.
    const auto SpellCounts = [&](uint16_t nKind, int nLevels, int32_t* pBefore, uint32_t nHeading) {
        int32_t gains[9] = {};
        bool bChanged = false;
        for (int nLevel = 1; nLevel <= nLevels; nLevel++) {
            int32_t nWisdom = 0;
            const int32_t nMax = nKind == 0 ? rules.GetMaxPriestSpells(type, now, nLevel, nWisdom)
                                            : rules.GetMaxWizardSpells(type, now, nKit, nLevel);
            CMemorizationInfo* pInfo = pCreature->GetMemorizationInfo(nKind, nLevel - 1);
            const int32_t nCount = pInfo != nullptr ? pInfo->m_wNumMemorizable : 0;
            if (nMax > 0 && nMax != nCount) {
                gains[nLevel - 1] = std::max(0, nMax - nCount);
                bChanged = true;
            }
            pBefore[nLevel - 1] = nCount;
            if (nKind == 0)
                pCreature->SetMemorizationCountPriest(uint16_t(nLevel - 1), uint16_t(std::max(0, nMax)));
            else
                pCreature->SetMemorizationCountMage(uint16_t(nLevel - 1), uint16_t(std::max(0, nMax)));
        }
        if (!bChanged)
            return;
        summary.Blank();
        summary.Heading(nHeading);
        for (int nLevel = 1; nLevel <= nLevels; nLevel++) {
            if (gains[nLevel - 1] <= 0)
                continue;
            CString strLevel;
            strLevel.Format("%d", nLevel);
            if (g_pOstrelMesoth != nullptr)
                g_pOstrelMesoth->GetTlkTable().SetToken("LEVEL", strLevel);
            summary.Line(61269, gains[nLevel - 1]);
        }
    };
    if (class_parts::MatchClass(type, 3) || class_parts::MatchClass(type, 11) || class_parts::MatchClass(type, 12) ||
        class_parts::MatchClass(type, 6))
        SpellCounts(0, kPriestLevels, m_priestCountsBefore, 5373);
    if (class_parts::MatchClass(type, 1) || class_parts::MatchClass(type, 19) || class_parts::MatchClass(type, 5))
        SpellCounts(1, kWizardLevels, m_wizardCountsBefore, nClass == kSorcerer ? 54409 : 5374);
    // 19
    summary.Blank();

    // 20-22
    const int32_t nBackstab = rules.GetBackstabMultiplier(type, now, nKit);
    if (nBackstab > 1 && nBackstab != now.GetStat(kStatBackstab))
        summary.Line(5375, int64_t(nBackstab) - now.GetStat(kStatBackstab));
    now.SetStat(kStatBackstab, nBackstab);
    const int32_t nBonus = CGameRules::GetWarriorAttackBonus(type, now);
    if (nBonus != now.GetStat(kStatWarriorBonus) && (nKit & 0x30) == 0)
        summary.Line(5376, int64_t(nBonus) - now.GetStat(kStatWarriorBonus));
    now.SetStat(kStatWarriorBonus, nBonus);
    base.m_lore = rules.GetLore(type, now);

    // 23: thief-skill points by the class.
    const auto OldLevel = [&](uint8_t nPart) -> int64_t {
        if (m_bFromCharGen && !(CharGenImportedMaxHP() != 0 && CharGenImportKind() >= 0x20))
            return 1;
        return old.GetClassLevel(nClass, nPart);
    };
    const bool bCharGenPoints = m_bFromCharGen && !(CharGenImportedMaxHP() != 0 && CharGenImportKind() >= 0x20);
    const int64_t nLevelPoints = rules.GetThiefLevelPoints(*pCreature);
    const int64_t nStartPoints = rules.GetThiefStartPoints(*pCreature);
    const auto Capacity = [&](std::initializer_list<int> skills) {
        int64_t nRoom = 0;
        for (int n : skills)
            nRoom += std::max(0, kSkillCeiling - int32_t(*SkillByte(base, n)));
        return nRoom;
    };
    int64_t nSkillPoints = 0;
    m_nLargestThiefSkillFirstRow = 3;
    switch (nClass) {
    case 4:
    case 9:
    case 10:
    case 13:
    case 15:
        if (!class_parts::MatchClass(type, 4)) {
            m_nLargestThiefSkillFirstRow = 0;
        } else if (nActive != nFormer && nFormer == 4) {
            // A thief's skills rest with its old class.
        } else {
            const int64_t nNew = now.GetClassLevel(nClass, 4);
            const int64_t nOld = OldLevel(4);
            nSkillPoints = nNew == nOld ? 0 : (nNew - nOld) * nLevelPoints;
            if (bCharGenPoints && CharGenDualOldClass() != 4)
                nSkillPoints += m_nExtraThiefSkillPoints;
            nSkillPoints = std::min(nSkillPoints, Capacity({0, 1, 2, 3, 4, 5, 6}));
        }
        break;
    case 5: {
        uint8_t nPick = 0;
        rules.GetBardSkills(uint8_t(Level(now, 0)), nPick);
        base.m_pickPocket = nPick;
        base.m_setTraps = 100;
        nSkillPoints = (Level(now, 0) - OldLevel(5)) * nLevelPoints + nStartPoints;
        break;
    }
    case 12:
    case 18: {
        const uint8_t nNew = now.GetClassLevel(nClass, 12);
        uint8_t nSkill = 0;
        rules.GetRangerSkills(nNew, nSkill);
        base.m_stealth = nSkill;
        base.m_hideInShadows = nSkill;
        nSkillPoints = (nNew - OldLevel(12)) * nLevelPoints + nStartPoints;
        break;
    }
    case 20: {
        const int64_t nNew = now.GetClassLevel(nClass, 20), nOld = old.GetClassLevel(nClass, 20);
        nSkillPoints = (nNew - nOld) * nLevelPoints;
        if (bCharGenPoints && CharGenDualOldClass() != 20)
            nSkillPoints = (nNew - 1) * nLevelPoints + nStartPoints;
        nSkillPoints = std::min(nSkillPoints, Capacity({2, 3, 4}));
        break;
    }
    default:
        if (nClass >= 1 && nClass <= 20)
            nSkillPoints = (Level(now, 0) - OldLevel(class_parts::OrFighter(nClass).parts[0])) * nLevelPoints +
                           nStartPoints;
        else
            m_nLargestThiefSkillFirstRow = 0;
        break;
    }

    // 24: the class's percentages of each skill.
    for (const char* pszSkill : kScaledSkills) {
        uint8_t* pSkill = NamedSkillByte(base, pszSkill);
        const double fShare = rules.GetThiefSkillPoints(*pCreature, pszSkill, 0) / 100.0;
        *pSkill = uint8_t(std::clamp(int64_t(*pSkill * fShare), int64_t(0), int64_t(255)));
    }

    // 25-26
    m_nThiefSkillPoints = int32_t(std::clamp<int64_t>(nSkillPoints, 0, 0x7FFFFFFF));
    if (m_nThiefSkillPoints > 0)
        summary.Line(5378, m_nThiefSkillPoints);
    for (int n = 0; n < 7; n++)
        m_thiefSkillFloors[n] = *SkillByte(base, n);
    base.m_level1 = uint8_t(Level(now, 0));
    base.m_level2 = uint8_t(Level(now, 1));
    base.m_level3 = uint8_t(Level(now, 2));

    // 27
    const int64_t nMaxBefore = now.GetStat(kStatMaxHitPoints), nLoreBefore = now.GetStat(kStatLore);
    Reevaluate(*pCreature);
    const CDerivedStats& after = pCreature->GetDerivedStats();
    summary.Line(5293, after.GetStat(kStatMaxHitPoints) - nMaxBefore);
    if (after.GetStat(kStatLore) != nLoreBefore)
        summary.Line(5377, after.GetStat(kStatLore) - nLoreBefore);

    // 28
    pGame->UpdateButtonBarForSelection();
    m_nThiefSkillFirstRow = 0;
    m_nProficiencyFirstRow = kLastProficiencyRow + 1;
    for (int32_t nRow = kFirstCountedRow; nRow <= kLastProficiencyRow; nRow++) {
        if (GetLevelUpAllowance(*pCreature, nRow) != 0) {
            m_nProficiencyFirstRow = uint16_t(nRow);
            break;
        }
    }
    Reevaluate(*pCreature);

    // 29-31
    if (m_bFromCharGen) {
        m_pLevelUpText->RemoveAll();
        if (pText != nullptr) {
            pText->RemoveAll();
            TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(9588)));
        }
    }
    SetControlTextStrref(kLevelUpPanel, kTextToggleButton, m_bFromCharGen ? 15416 : 21639);
    SetControlTextStrref(kLevelUpPanel, kDoneButton, m_bFromCharGen ? 11973 : 11962);
    if (!m_bFromCharGen)
        SetControlTextStrref(kLevelUpPanel, kAbilityButton, 11960);
    if (pText != nullptr)
        pText->SetTopLineByIndex(0);
    for (uint32_t nPanel : {kPortraitPanel, kMainPanel}) {
        if (CUIPanel* pBelow = Panel(nPanel))
            pBelow->SetInactiveRender(false);
    }
    pCreature->ClearPendingWizardPicks();
}

void CScreenRecord::DropLevelUpCopies()
{
    delete static_cast<CCreatureFileHeader*>(m_pSavedHeader);
    delete static_cast<CDerivedStats*>(m_pSavedDerivedStats);
    m_pSavedHeader = nullptr;
    m_pSavedDerivedStats = nullptr;
    auto* pRows = static_cast<CObjectList*>(m_pAbilityRows);
    record_levelup::DeleteRows(pRows);
    m_pAbilityRows = nullptr;
}

// ---- High-level abilities ----

bool CScreenRecord::HasAbility(CGameSprite* pCreature, const CString& strAbility) const
{
    return CountAbility(pCreature, strAbility) > 0;
}

int32_t CScreenRecord::CountAbility(CGameSprite* pCreature, const CString& strAbility) const
{
    if (pCreature == nullptr || strAbility.GetLength() < 3)
        return 0;
    CResRef spell;
    spell = static_cast<const char*>(strAbility) + 3;
    int32_t nCount = 0;
    for (const auto& pEffect : pCreature->GetTimedEffectList()) {
        if (pEffect->GetOpcode() == record_levelup::kOpcodeAbility && pEffect->GetResRef() == spell)
            nCount++;
    }
    return nCount;
}

bool CScreenRecord::IsAbilityChosen(const CString& strAbility) const
{
    return CountAbilityChosen(strAbility) > 0;
}

int32_t CScreenRecord::CountAbilityChosen(const CString& strAbility) const
{
    auto* pRows = static_cast<CObjectList*>(m_pAbilityRows);
    if (pRows == nullptr)
        return 0;
    int32_t nCount = 0;
    for (uint8_t n = 0; n < m_nChosenAbilityRows; n++) {
        const int nRow = m_chosenAbilityRows[n];
        if (nRow < pRows->GetSize() && static_cast<CLevelUpAbility*>(pRows->GetAt(nRow))->m_strKey == strAbility)
            nCount++;
    }
    return nCount;
}

bool CScreenRecord::IsAbilityAvailable(CGameSprite* pCreature, const CLevelUpAbility& row) const
{
    if (pCreature == nullptr)
        return false;
    // Columns: ability, icon, a number, minimum and maximum level, times
    // allowed, prerequisite, excluded by, alignment.
    if (m_nAbilityLevel < row.m_nNumberB || m_nAbilityLevel > row.m_nNumberC)
        return false;
    if (row.m_strTextE != "*" && !HasAbility(pCreature, row.m_strTextE) && !IsAbilityChosen(row.m_strTextE))
        return false;
    if (row.m_strTextF != "*" && (HasAbility(pCreature, row.m_strTextF) || IsAbilityChosen(row.m_strTextF)))
        return false;
    const uint8_t nAlignment = pCreature->GetAIType().GetAlignment();
    if (row.m_strTextG == "ALL_GOOD" && (nAlignment == 0x11 || nAlignment == 0x21 || nAlignment == 0x31))
        return false;
    if (row.m_strTextG == "ALL_EVIL" && (nAlignment == 0x13 || nAlignment == 0x23 || nAlignment == 0x33))
        return false;
    return int64_t(CountAbility(pCreature, row.m_strKey)) + CountAbilityChosen(row.m_strKey) < row.m_nNumberD;
}

void CScreenRecord::ApplyChosenAbilities(CGameSprite* pCreature)
{
    auto* pRows = static_cast<CObjectList*>(m_pAbilityRows);
    if (pRows == nullptr || pCreature == nullptr)
        return;
    for (uint8_t n = 0; n < m_nChosenAbilityRows; n++) {
        if (m_chosenAbilityRows[n] >= pRows->GetSize())
            continue;
        const auto& row = *static_cast<CLevelUpAbility*>(pRows->GetAt(m_chosenAbilityRows[n]));
        pCreature->AddTakenAbility(row.m_strKey);
        if (row.m_strKey.GetLength() < 3)
            continue;
        const CString strKind = row.m_strKey.Left(2);
        CResRef spell;
        spell = static_cast<const char*>(row.m_strKey) + 3;
        if (strKind != "GA" && strKind != "AP")
            continue;
        CItemEffectRecord record;
        InitItemEffect(record, record_levelup::kOpcodeAbility);
        record.m_nTiming = 9;
        spell.GetResRef(reinterpret_cast<uint8_t*>(record.m_resRef));
        CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (strKind == "GA")
            pCreature->AddSpell(spell, false);
        else
            pCreature->CastSpell(spell, pCreature, false, -1, nullptr, true, false);
        if (pEffect != nullptr)
            pCreature->AddEffect(pEffect, 1, 0, 1);
    }
}

// ---- The flow ----

bool CScreenRecord::CanLevelUp(CGameSprite* pCreature) const
{
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr || m_bMayChange == 0 || !pCreature->IsLocallyControlled())
        return false;
    CDerivedStats raised(pCreature->GetDerivedStats());
    pGame->GetRules().UpdateClassLevels(pCreature->GetAIType(), raised);
    bool bGains = false;
    for (int n = 0; n < 3; n++)
        bGains = bGains || record_levelup::Level(raised, n) != record_levelup::Level(pCreature->GetDerivedStats(), n);
    if ((pCreature->GetDerivedStats().m_generalState & record_levelup::kStateNoLevelUp) != 0)
        return false;
    if (pCreature->GetTimedEffectList().HasEffect(record_levelup::kOpcodeNoLevelUp))
        return false;
    return bGains;
}

void CScreenRecord::OnLevelUpButtonClick()
{
    CGameSprite* pCreature = ShownCreature();
    if (pCreature == nullptr)
        return;
    auto* pRows = static_cast<CObjectList*>(m_pAbilityRows);
    record_levelup::DeleteRows(pRows);
    m_pAbilityRows = nullptr;
    m_nChosenAbilityRows = 0;
    if (!CanLevelUp(pCreature))
        return;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
            new CMessageHaltCreature(pCreature->GetId(), pCreature->GetId()), false);
    ShowPopup(kLevelUpPanel, pCreature);
}

int32_t CScreenRecord::GetSorcererPicks(int32_t nSpellLevel, int32_t nOldLevel, int32_t nNewLevel) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nSpellLevel < 1 || nSpellLevel > 9)
        return 0;
    const C2DArray* pTable = pGame->GetRules().FindTable("SplSrcKn");
    const auto Cell = [&](int32_t nLevel) -> int64_t {
        if (nLevel < 1 || pTable == nullptr)
            return 0;
        return pTable->GetAtInt(CPoint(nSpellLevel - 1, nLevel - 1));
    };
    return int32_t(std::clamp<int64_t>(Cell(nNewLevel) - Cell(nOldLevel), -255, 255));
}

void CScreenRecord::OnLevelUpDone(CGameSprite* pCreature)
{
    using namespace record_levelup;
    const CObjectSpecifier type = pCreature->GetAIType();
    uint8_t nActive = 0, nFormer = 0;
    type.SplitMultiClass(pCreature->GetFlags(), nActive, nFormer);
    const bool bHasOld = class_parts::MatchClass(type, nFormer);
    const int32_t nResult = CheckEquipmentForClass(type.GetClass(), nActive, nFormer, bHasOld, pCreature->GetFlags(),
                                                   pCreature->GetKit());
    switch (nResult) {
    case 0:
        if (type.GetClass() == kSorcerer) {
            FinishLevelUp(pCreature);
            const int32_t nNewLevel = pCreature->GetDerivedStats().GetMageLevel(type.GetClass());
            for (m_nSpellLevel = 1; m_nSpellLevel <= 9; m_nSpellLevel++) {
                m_nSpellsToPick = GetSorcererPicks(m_nSpellLevel, m_nOldLevel, nNewLevel);
                if (m_nSpellsToPick > 0) {
                    ShowPopup(kSpellPanel, pCreature);
                    break;
                }
            }
            if (m_nSpellLevel > 9)
                pCreature->SetLevellingUp(false);
        } else {
            FinishLevelUp(pCreature);
            pCreature->SetLevellingUp(false);
        }
        break;
    case 1: ShowMessage(kMessageLevelUpItems, 20648, 7175, 13727); break;
    case 2: ShowMessage(kMessageLevelUpStuck, 10947, 13727); break;
    default: ShowMessage(kMessageLevelUpWeapons, 6457, 7175, 13727); break;
    }
    if (m_bNoAbilityAvailable != 0) {
        ApplyChosenAbilities(pCreature);
        m_nPanel8Mode = 0;
        CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
        CUIPanel* pSide = pWorld != nullptr ? pWorld->GetManager()->GetPanel(kSidePanel) : nullptr;
        if (auto* pTab = pSide != nullptr ? dynamic_cast<CUIControlButtonToggle*>(pSide->GetControl(4)) : nullptr) {
            pTab->SetSelected(false);
            pTab->InvalidateRect(nullptr);
        }
    }
    if (nFormer != nActive && nFormer == 2 && (pCreature->GetKitRaw() & 0x1) != 0 &&
        (nActive == 3 || nActive == 1 || nActive == 11)) {
        CResRef spell;
        spell = "SPCL322";
        pCreature->RemoveSpellEffects(spell);
        pCreature->GetDerivedStats().SetStat(kStatPolymorphed, 0);
    }
}

void CScreenRecord::FinishLevelUp(CGameSprite* pCreature)
{
    if (pCreature == nullptr)
        return;
    auto* pSaved = static_cast<CDerivedStats*>(m_pSavedDerivedStats);
    if (pSaved != nullptr)
        pCreature->AddClassAbilities(*pSaved, 1);
    pCreature->LearnAllPriestSpells();
    if (m_bOldClassRegained && record_levelup::CharGenImportedMaxHP() == 0) {
        const CObjectSpecifier type = pCreature->GetAIType();
        uint8_t nActive = 0, nFormer = 0;
        type.SplitMultiClass(pCreature->GetFlags(), nActive, nFormer);
        CDerivedStats copy(pCreature->GetDerivedStats());
        copy.SetClassLevel(type.GetClass(), nFormer, 0);
        pCreature->AddClassAbilities(copy, 1);
    }
    pCreature->UpdateInnateAvailability();
    delete static_cast<CCreatureFileHeader*>(m_pSavedHeader);
    delete pSaved;
    m_pSavedHeader = nullptr;
    m_pSavedDerivedStats = nullptr;
    m_nSavedCompanionValue = 0;
    DropUnusableEquipment(pCreature);
    record_levelup::Reevaluate(*pCreature);
    HidePopup(pCreature);
}

void CScreenRecord::CancelLevelUp(CGameSprite* pCreature)
{
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr)
        return;
    if (auto* pHeader = static_cast<CCreatureFileHeader*>(m_pSavedHeader)) {
        pCreature->GetBaseStats() = *pHeader;
        delete pHeader;
        m_pSavedHeader = nullptr;
    }
    if (auto* pStats = static_cast<CDerivedStats*>(m_pSavedDerivedStats)) {
        pCreature->GetDerivedStats() = *pStats;
        delete pStats;
        m_pSavedDerivedStats = nullptr;
    }
    pCreature->SetCompanionHitPoints(m_nSavedCompanionValue);
    m_nSavedCompanionValue = 0;
    for (int n = 0; n < record_levelup::kPriestLevels; n++)
        pCreature->SetMemorizationCountPriest(uint16_t(n), uint16_t(std::max(0, m_priestCountsBefore[n])));
    for (int n = 0; n < record_levelup::kWizardLevels; n++)
        pCreature->SetMemorizationCountMage(uint16_t(n), uint16_t(std::max(0, m_wizardCountsBefore[n])));
    for (int32_t nRow = 0; nRow < record_levelup::kProficiencyRows; nRow++) {
        const int16_t nId = int16_t(pGame->GetRules().GetWeaponProficiencyId(nRow));
        // Always through the carriers: the statistics put back above still
        // show the old values while a carrier holds the new one.
        pCreature->SetProficiency(nId, m_proficiencySnapshot[nRow], true);
    }
    for (uint8_t n = 0; n < 7; n++)
        pCreature->SetThiefSkill(n, uint8_t(std::clamp(m_thiefSkillFloors[n], 0, 255)));
    HidePopup(pCreature);
    if (m_bFromCharGen) {
        pCreature->SetLevellingUp(false);
        if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCharGenScreen() != nullptr)
            SelectEngine(g_pOstrelMesoth->GetCharGenScreen());
    }
}

// ---- Panel 8 during a level-up ----

void CScreenRecord::OnSpellPanelDone(CGameSprite* pCreature)
{
    if (m_nPanel8Mode == 1) {
        m_bNoAbilityAvailable = 1;
        m_nPanel8Mode = 0;
        AdvanceDualClassStep();
        HidePopup(pCreature);
        return;
    }
    if (!pCreature->IsLevellingUp()) {
        AdvanceDualClassStep();
        HidePopup(pCreature);
        return;
    }
    if (!pCreature->HasPendingWizardPicks()) {
        const int32_t nNewLevel = pCreature->GetDerivedStats().GetMageLevel(pCreature->GetAIType().GetClass());
        for (m_nSpellLevel++; m_nSpellLevel <= 9; m_nSpellLevel++) {
            m_nSpellsToPick = GetSorcererPicks(m_nSpellLevel, m_nOldLevel, nNewLevel);
            if (m_nSpellsToPick > 0) {
                HidePopup(pCreature);
                ShowPopup(kSpellPanel, pCreature);
                return;
            }
        }
    } else {
        if (TakePendingPicks(*pCreature)) {
            HidePopup(pCreature);
            ShowPopup(kSpellPanel, pCreature);
            return;
        }
        m_nSpellLevel = 10;
    }
    pCreature->ClearPendingWizardPicks();
    HidePopup(pCreature);
    pCreature->SetLevellingUp(false);
}

void CScreenRecord::OnSpellPanelCancel(CGameSprite* pCreature)
{
    if (m_nPanel8Mode == 1) {
        m_nAbilitiesToChoose += m_nChosenAbilityRows;
        m_nChosenAbilityRows = 0;
        m_nPanel8Mode = 0;
        HidePopup(pCreature);
        return;
    }
    if (!pCreature->IsLevellingUp()) {
        for (CChosenSpell& chosen : m_chosenSpells) {
            if (chosen.m_spell.IsEmpty())
                continue;
            pCreature->RemoveKnownSpellMage(chosen.m_spell, chosen.m_nLevel);
            chosen.m_spell = CResRef();
            chosen.m_nLevel = 0xFF;
        }
        HidePopup(pCreature);
        return;
    }
    // The picks left wait on the creature until message 7 resumes them.
    pCreature->ClearPendingWizardPicks();
    if (m_nSpellsToPick != 0)
        pCreature->SetPendingWizardPicks(m_nSpellLevel, uint8_t(std::clamp(m_nSpellsToPick, 0, 255)));
    const int32_t nNewLevel = pCreature->GetDerivedStats().GetMageLevel(pCreature->GetAIType().GetClass());
    for (int nLevel = m_nSpellLevel + 1; nLevel <= 9; nLevel++) {
        const int32_t nPicks = GetSorcererPicks(nLevel, m_nOldLevel, nNewLevel);
        if (nPicks > 0)
            pCreature->SetPendingWizardPicks(nLevel, uint8_t(nPicks));
    }
    if (g_pOstrelMesoth != nullptr) {
        auto* pMessage = new CMessageDisplayText(-1, 31972, 0, 0xC8FFC8, -1, 0, 0);
        pMessage->m_bSound = 1;
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
    }
    HidePopup(pCreature);
}

bool CScreenRecord::TakePendingPicks(CGameSprite& creature)
{
    for (int nLevel = 0; nLevel < kSpellLevels; nLevel++) {
        const uint8_t nCount = creature.GetPendingWizardPicks(nLevel);
        if (nCount == 0)
            continue;
        m_nSpellLevel = uint8_t(nLevel);
        m_nSpellsToPick = nCount;
        creature.SetPendingWizardPicks(nLevel, 0);
        return true;
    }
    return false;
}

// ---- Small operations of the choice panels ----

void CScreenRecord::AddChosenSpell(const CResRef& spell, uint8_t nLevel)
{
    for (CChosenSpell& chosen : m_chosenSpells) {
        if (chosen.m_spell.IsEmpty()) {
            chosen.m_spell = spell;
            chosen.m_nLevel = nLevel;
            return;
        }
    }
}

void CScreenRecord::RemoveChosenSpell(const CResRef& spell)
{
    for (CChosenSpell& chosen : m_chosenSpells) {
        if (!chosen.m_spell.IsEmpty() && chosen.m_spell == spell) {
            chosen.m_spell = CResRef();
            chosen.m_nLevel = 0xFF;
            return;
        }
    }
}

void CScreenRecord::AddChosenAbility(uint8_t nRow)
{
    if (m_nChosenAbilityRows < sizeof(m_chosenAbilityRows))
        m_chosenAbilityRows[m_nChosenAbilityRows++] = nRow;
}

void CScreenRecord::RemoveChosenAbility(uint8_t nRow)
{
    for (uint8_t n = 0; n < m_nChosenAbilityRows; n++) {
        if (m_chosenAbilityRows[n] != nRow)
            continue;
        std::copy(m_chosenAbilityRows + n + 1, m_chosenAbilityRows + m_nChosenAbilityRows, m_chosenAbilityRows + n);
        m_nChosenAbilityRows--;
        return;
    }
}

int32_t CScreenRecord::GetThiefSkillFloor(int32_t nIndex) const
{
    if (nIndex == 7)
        return m_thiefSkillFloors[3];
    return nIndex >= 0 && nIndex < 7 ? m_thiefSkillFloors[nIndex] : 0;
}

uint8_t CScreenRecord::GetProficiencySnapshot(int32_t nRow) const
{
    return nRow >= 0 && nRow < record_levelup::kProficiencyRows ? m_proficiencySnapshot[nRow] : 0;
}

// ---- The summary toggle ----

void CScreenRecord::ToggleLevelUpText()
{
    CUIPanel* pPanel = Panel(kLevelUpPanel);
    auto* pText = pPanel != nullptr
                      ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(record_levelup::kSummaryText))
                      : nullptr;
    CGameSprite* pCreature = ShownCreature();
    if (pText == nullptr || pCreature == nullptr)
        return;
    pText->RemoveAll();
    if (!m_bLevelUpTextShown) {
        m_bLevelUpTextShown = true;
        for (POSITION pos = m_pLevelUpText->GetHeadPosition(); pos != nullptr;)
            TextDisplayAppendf(pText, "%s", static_cast<const char*>(m_pLevelUpText->GetNext(pos)));
    } else {
        m_bLevelUpTextShown = false;
        AppendShortSheet(pText, *pCreature);
    }
    pText->SetTopLineByIndex(0);
}

// The sheet in short, in place of the summary: classes, combat values,
// class skills and the saving throws.
void CScreenRecord::AppendShortSheet(CUIControlTextDisplay* pText, CGameSprite& creature)
{
    using record_levelup::Text;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CDerivedStats& current = creature.GetDerivedStats();
    const CCreatureFileHeader& base = creature.GetBaseStats();
    const CObjectSpecifier type = creature.GetAIType();
    AppendClassLevels(pText, creature);
    TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(9457)), current.GetStat(7));
    const int32_t nAttacks = current.GetStat(8);
    CString strAttacks;
    if (nAttacks <= 5)
        strAttacks.Format("%d", nAttacks);
    else
        strAttacks.Format("%d/2", 2 * nAttacks - 11);
    TextDisplayAppendf(pText, "%s: %s", static_cast<const char*>(Text(9458)), static_cast<const char*>(strAttacks));
    TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(9459)), current.GetStat(25));
    const int16_t nReputation = pGame->GetReputation();
    TextDisplayAppendf(pText, "%s: %s (%d)", static_cast<const char*>(Text(9465)),
                       static_cast<const char*>(Text(uint32_t(pGame->GetRules().GetReputationText(nReputation)))),
                       nReputation);
    if (class_parts::MatchClass(type, 4))
        TextDisplayAppendf(pText, "%s: x%d", static_cast<const char*>(Text(12128)), current.GetStat(56));
    if (type.GetClass() == 6) {
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(12126)), current.GetStat(55));
        if ((creature.GetKit() & 0x30) == 0)
            TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(12127)), current.GetStat(57));
    }
    if (class_parts::MatchClass(type, 3))
        TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(Text(12126)), current.GetStat(55));
    TextDisplayAppendf(pText, "%s", "");
    TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(17379)));
    const int8_t saveBases[5] = {int8_t(base.m_saveVsDeath), int8_t(base.m_saveVsWands), int8_t(base.m_saveVsPoly),
                                 int8_t(base.m_saveVsBreath), int8_t(base.m_saveVsSpell)};
    for (int n = 0; n < 5; n++)
        AppendValueLine(pText, uint32_t(17380 + n), saveBases[n], current.GetStat(int16_t(9 + n)));
    TextDisplayAppendf(pText, "%s", "");
}
