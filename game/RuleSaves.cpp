// Combat numbers that depend on a creature's classes and levels: saving
// throws, THAC0, the backstab multiplier and the race and dexterity
// modifiers of the thief skills. Multi-class creatures take the best of
// their parts: the lowest save and THAC0, the highest backstab.

#include <algorithm>
#include <array>

#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/RuleCells.h"

using namespace rule_cells;

namespace {

constexpr int kThiefSkills = 7;
constexpr int kStatDexterity = 40;

struct CThiefSkill {
    const char* pszColumn;
    int nBonusStat;
};

constexpr CThiefSkill kThiefSkillList[kThiefSkills] = {
    {"PICK_POCKETS", 179},   {"OPEN_LOCKS", 176},      {"FIND_TRAPS", 178}, {"MOVE_SILENTLY", 177},
    {"HIDE_IN_SHADOWS", 180}, {"DETECT_ILLUSION", 181}, {"SET_TRAPS", 182},
};

// The parts whose best value counts: all parts of the class id, unless a
// dual-classed creature's former class no longer counts.
class_parts::CParts ChosenParts(const CObjectSpecifier& type)
{
    class_parts::CSplit split = class_parts::Split(type);
    if (split.bDual && !split.bFormerCounts)
        return class_parts::CParts{1, {split.nCurrent, 0, 0}};
    return class_parts::OrFighter(type.GetClass());
}

}  // namespace

int32_t CGameRules::GetClassSavingThrow(uint8_t nClass, uint8_t nPart, const CDerivedStats& stats,
                                        const CString& strSave) const
{
    const C2DArray* pTable = &m_tSaveWar;
    switch (nPart) {
    case 1: case 19: pTable = &m_tSaveWiz; break;
    case 3: case 11: pTable = &m_tSavePrs; break;
    case 4: case 5: pTable = &m_tSaveRog; break;
    case 20: pTable = &m_tSaveMONK; break;
    default: break;
    }
    CString strOther;
    const CString& strLevel = DecimalKey(stats.GetClassLevel(nClass, nPart), strOther);
    int32_t nSave = ScanOrZero(pTable->GetAt(strLevel, strSave));
    return nPart == 6 ? nSave - 2 : nSave;
}

int32_t CGameRules::GetSavingThrow(const CObjectSpecifier& type, const CDerivedStats& stats, uint8_t nConstitution,
                                   const CString& strSave) const
{
    class_parts::CParts parts = ChosenParts(type);
    int32_t nSave = 0;
    for (int i = 0; i < parts.nCount; i++) {
        int32_t n = GetClassSavingThrow(type.GetClass(), parts.parts[i], stats, strSave);
        if (i == 0 || n < nSave)
            nSave = n;
    }
    uint8_t nRace = type.GetRace();
    CString strOther;
    if (nRace == 4 || nRace == 5)
        nSave -= ScanOrZero(m_tSaveCnDH.GetAt(DecimalKey(nConstitution, strOther), strSave));
    else if (nRace == 6)
        nSave -= ScanOrZero(m_tSaveCnG.GetAt(DecimalKey(nConstitution, strOther), strSave));
    return nSave < 0 ? 0 : nSave > 20 ? 20 : nSave;
}

int32_t CGameRules::GetClassThac0(uint8_t nClass, uint8_t nPart, const CDerivedStats& stats) const
{
    CString strOther;
    const CString& strLevel = DecimalKey(stats.GetClassLevel(nClass, nPart), strOther);
    return ScanOrZero(m_tTHAC0.GetAt(strLevel, ClassKeyWithoutKit(nPart)));
}

int32_t CGameRules::GetCreatureThac0(const CObjectSpecifier& type, const CDerivedStats& stats) const
{
    class_parts::CParts parts = ChosenParts(type);
    int32_t nThac0 = 0;
    for (int i = 0; i < parts.nCount; i++) {
        int32_t n = GetClassThac0(type.GetClass(), parts.parts[i], stats);
        if (i == 0 || n < nThac0)
            nThac0 = n;
    }
    // A creature that is gone gets no class bonus, and no clamp either.
    const CGameSprite* pSprite = class_parts::FindCreature(type.GetInstance());
    if (pSprite == nullptr)
        return nThac0;
    nThac0 += GetClassThac0Bonus(*pSprite);
    return nThac0 < 0 ? 0 : nThac0;
}

int32_t CGameRules::GetBackstabMultiplier(const CObjectSpecifier& type, const CDerivedStats& stats,
                                          uint32_t nKit) const
{
    const uint8_t nClass = type.GetClass();
    class_parts::CSplit split = class_parts::Split(type);
    if (!split.bDual) {
        class_parts::CParts parts = class_parts::OrFighter(nClass);
        int32_t nBest = 0;
        for (int i = 0; i < parts.nCount; i++) {
            CString strRow = parts.nCount == 1 ? GetClassString(nClass, nKit) : GetClassString(parts.parts[i], kNoKit);
            int32_t n = ScanOrZero(m_tBackstab.GetAt(Decimal(stats.GetClassLevel(nClass, parts.parts[i])), strRow));
            if (n > nBest)
                nBest = n;
        }
        return nBest;
    }
    int32_t nValue = ScanOrZero(m_tBackstab.GetAt(Decimal(stats.GetClassLevel(nClass, split.nCurrent)),
                                                  GetClassString(split.nCurrent, kNoKit)));
    if (split.bFormerCounts) {
        // The former class reads its own row: a row is a class key.
        int32_t n = ScanOrZero(m_tBackstab.GetAt(Decimal(stats.GetClassLevel(nClass, split.nFormer)),
                                                 GetClassString(split.nFormer, kNoKit)));
        if (n > nValue)
            nValue = n;
    }
    return nValue;
}

bool CGameRules::ComputeThiefSkillModifiers(const CObjectSpecifier& type, const CDerivedStats& stats,
                                            int32_t* pModifiers) const
{
    const CGameSprite* pSprite = class_parts::FindCreature(type.GetInstance());
    if (pSprite == nullptr)
        return false;
    // Every rebuild of every creature asks: the skill names are made once,
    // and the class rows once per call rather than once per skill.
    static const std::array<CString, kThiefSkills> s_skillColumns = [] {
        std::array<CString, kThiefSkills> columns;
        for (int i = 0; i < kThiefSkills; i++)
            columns[size_t(i)] = kThiefSkillList[i].pszColumn;
        return columns;
    }();
    CString strRace = GetRaceString(type.GetRace());
    CString strDexterity = Decimal(int16_t(stats.GetStat(kStatDexterity)));
    CString strFirst, strSecond;
    GetClassRows(*pSprite, strFirst, strSecond);
    // A creature that has not dual-classed has one row twice: its cell is
    // read once.
    const bool bOneRow = strFirst == strSecond;
    // A cell without a number keeps the skill before's value.
    int32_t nRace = 0, nDexterity = 0;
    for (int i = 0; i < kThiefSkills; i++) {
        const CString& strColumn = s_skillColumns[size_t(i)];
        Scan(m_tSKillRac.GetAt(strColumn, strRace), nRace);
        Scan(m_tSkillDex.GetAt(strColumn, strDexterity), nDexterity);
        int32_t nSum = nRace + nDexterity + stats.GetStat(kThiefSkillList[i].nBonusStat);
        // The skill's points: the better of the two rows, at least 0.
        const int32_t nFirst = ReadNumber(m_tthiefscl.GetAt(strFirst, strColumn));
        const int32_t nSecond = bOneRow ? nFirst : ReadNumber(m_tthiefscl.GetAt(strSecond, strColumn));
        const int32_t nPoints = std::max({nFirst, nSecond, 0});
        pModifiers[i] = nPoints * nSum / 100;
    }
    return true;
}

void CGameRules::GetThiefSkillModifiers(const CObjectSpecifier& type, const CDerivedStats& stats,
                                        int32_t* pModifiers) const
{
    ComputeThiefSkillModifiers(type, stats, pModifiers);
}

void CGameRules::ApplyThiefSkillModifiers(const CObjectSpecifier& type, const CDerivedStats& stats,
                                          int16_t* pSkills) const
{
    // Without a creature there are no modifiers: the skills stay.
    int32_t modifiers[kThiefSkills] = {};
    ComputeThiefSkillModifiers(type, stats, modifiers);
    for (int i = 0; i < kThiefSkills; i++) {
        int32_t n = pSkills[i] + modifiers[i];
        pSkills[i] = int16_t(n < 0 ? 0 : n);
    }
}

void CGameRules::ZeroThiefSkills(const CObjectSpecifier& type, const CDerivedStats& stats, uint8_t* pSkills)
{
    (void)type;
    (void)stats;
    for (int i = 0; i < kThiefSkills; i++)
        pSkills[i] = 0;
}
