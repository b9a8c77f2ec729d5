#include "creature/DerivedStats.h"

#include <algorithm>
#include <cstring>

#include "foundation/ByteOrder.h"

#include "creature/CreatureRecord.h"

namespace {

// The class parts of a class id in their record order.
struct CParts {
    uint8_t nClass;
    uint8_t parts[3];
};

constexpr CParts kParts[] = {
    {7, {2, 1, 0}},  {8, {2, 3, 0}},  {9, {2, 4, 0}},   {10, {2, 1, 4}}, {13, {1, 4, 0}},
    {14, {3, 1, 0}}, {15, {3, 4, 0}}, {16, {2, 11, 0}}, {17, {2, 1, 3}}, {18, {3, 12, 0}},
};

const CParts* FindParts(uint8_t nClass)
{
    for (const CParts& p : kParts) {
        if (p.nClass == nClass)
            return &p;
    }
    return nullptr;
}

bool IsWarrior(uint8_t nClass)
{
    return nClass == 2 || nClass == 6 || nClass == 12;
}

bool IsPriest(uint8_t nClass)
{
    return nClass == 3 || nClass == 11;
}

bool IsMage(uint8_t nClass)
{
    return nClass == 1 || nClass == 19;
}

bool IsThief(uint8_t nClass)
{
    return nClass == 4 || nClass == 5;
}

}  // namespace

int CDerivedStats::PartIndex(uint8_t nClass, uint8_t nPart)
{
    const CParts* p = FindParts(nClass);
    if (p == nullptr)
        return 0;
    if (nClass == 18 && nPart == 2)
        nPart = 12;
    for (int i = 0; i < 3; i++) {
        if (p->parts[i] == nPart && nPart != 0)
            return i;
    }
    return -1;
}

uint8_t CDerivedStats::GetClassLevel(uint8_t nClass, uint8_t nPart) const
{
    int i = PartIndex(nClass, nPart);
    return i < 0 ? 0 : uint8_t(m_stats[kLevelStats[i]]);
}

void CDerivedStats::SetClassLevel(uint8_t nClass, uint8_t nPart, uint8_t nLevel)
{
    int i = PartIndex(nClass, nPart);
    if (i >= 0)
        m_stats[kLevelStats[i]] = nLevel;
}

uint8_t CDerivedStats::GetKindLevel(uint8_t nClass, bool (*pIsKind)(uint8_t)) const
{
    const CParts* p = FindParts(nClass);
    if (p == nullptr)
        return pIsKind(nClass) ? uint8_t(m_stats[kLevel1]) : 0;
    for (int i = 0; i < 3; i++) {
        if (pIsKind(p->parts[i]))
            return uint8_t(m_stats[kLevelStats[i]]);
    }
    return 0;
}

uint8_t CDerivedStats::GetWarriorLevel(uint8_t nClass) const
{
    return GetKindLevel(nClass, IsWarrior);
}

uint8_t CDerivedStats::GetPriestLevel(uint8_t nClass) const
{
    return GetKindLevel(nClass, IsPriest);
}

uint8_t CDerivedStats::GetMageLevel(uint8_t nClass) const
{
    return GetKindLevel(nClass, IsMage);
}

uint8_t CDerivedStats::GetThiefLevel(uint8_t nClass) const
{
    return GetKindLevel(nClass, IsThief);
}

uint32_t CDerivedStats::GetClassXP(uint8_t nClass, uint8_t nPart, uint8_t nCurrent, uint8_t nFormer) const
{
    if (nCurrent != nFormer)
        return nPart == nCurrent ? m_nXP : 0;
    const CParts* p = FindParts(nClass);
    if (p == nullptr)
        return m_nXP;
    return m_nXP / (p->parts[2] != 0 ? 3 : 2);
}

bool CDerivedStats::HasWarriorPart(uint8_t nClass)
{
    for (const CParts& p : kParts)
        if (p.nClass == nClass)
            return IsWarrior(p.parts[0]) || IsWarrior(p.parts[1]) || IsWarrior(p.parts[2]);
    return IsWarrior(nClass);
}

uint8_t CDerivedStats::GetAverageLevel(uint8_t nClass) const
{
    for (const CParts& p : kParts) {
        if (p.nClass != nClass)
            continue;
        int nParts = p.parts[2] != 0 ? 3 : 2;
        int nSum = 0;
        for (int i = 0; i < nParts; i++)
            nSum += uint8_t(m_stats[kLevelStats[i]]);
        return uint8_t((nSum + nParts - 1) / nParts);
    }
    return uint8_t(m_stats[kLevel1]);
}

uint8_t CDerivedStats::GetHighestLevel(uint8_t nClass) const
{
    for (const CParts& p : kParts) {
        if (p.nClass != nClass)
            continue;
        int nParts = p.parts[2] != 0 ? 3 : 2;
        uint8_t nHighest = 0;
        for (int i = 0; i < nParts; i++)
            nHighest = std::max(nHighest, uint8_t(m_stats[kLevelStats[i]]));
        return nHighest;
    }
    return uint8_t(m_stats[kLevel1]);
}

int CDerivedStats::CountOpcodeListEntries(uint16_t nOpcode) const
{
    return int(std::count(m_opcodeLists.begin(), m_opcodeLists.end(), nOpcode));
}

uint32_t* CDerivedStats::GetSpellLevelTable(uint16_t nOpcode)
{
    switch (nOpcode) {
    case 102: return m_spellLevelA;
    case 199: return m_spellLevelB;
    case 200: return m_spellLevelC;
    case 201: return m_spellLevelD;
    default: return nullptr;
    }
}

bool CDerivedStats::IsProtectedFrom(const CObjectSpecifier& typeAI) const
{
    for (const CObjectSpecifier& protection : m_protections) {
        if (typeAI.Matches(protection, false, false, false))
            return true;
    }
    return false;
}

void CDerivedStats::MarshalScalars(uint8_t* pImage) const
{
    std::memset(pImage, 0, kScalarImageSize);
    WriteLE32(pImage, m_dwStateFlags);
    WriteLE16(pImage + 4, uint16_t(GetMaxHitPoints()));
    WriteLE16(pImage + 6, uint16_t(m_nArmorClass));
}

void CDerivedStats::UnmarshalScalars(const uint8_t* pImage)
{
    m_dwStateFlags = ReadLE32(pImage);
    SetMaxHitPoints(int16_t(ReadLE16(pImage + 4)));
    m_nArmorClass = int16_t(ReadLE16(pImage + 6));
}

void CDerivedStats::LoadFromHeader(const CCreatureFileHeader& header, const std::unique_ptr<CMemorizationInfo>* pMage,
                                   const std::unique_ptr<CMemorizationInfo>* pPriest)
{
    (void)pMage, (void)pPriest;
    m_dwStateFlags = header.m_generalState;
    m_nXP = header.m_xp;
    m_nGold = header.m_gold;
    m_stats[kMaxHitPoints] = header.m_maxHitPointsBase;
    const uint8_t levels[3] = {header.m_level1, header.m_level2, header.m_level3};
    SetLevels(levels);
    const uint8_t abilities[7] = {header.m_STR, header.m_STRExtra, header.m_INT, header.m_WIS,
                                  header.m_DEX, header.m_CON, header.m_CHR};
    // Strength, exceptional strength, intelligence, wisdom, dexterity,
    // constitution and charisma: statistics 36..42 in record order.
    for (int i = 0; i < 7; i++)
        m_stats[36 + i] = abilities[i];
}
