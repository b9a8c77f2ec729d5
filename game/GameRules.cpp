#include "game/GameRules.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "game/RuleCells.h"
#include "game/VisGame.h"

int32_t g_nBanterFrequency = 600;
int32_t g_nBanterProbability = 10;
int32_t g_nBanterReplayDelay = 150;
int32_t g_nBanterSpecialProbability = 25;

namespace {

// The rule tables' resource names in member order, made from their texts
// once: every construction loads the same names, and the conversion (a
// copy, an upper-casing) is work the loads themselves never need.
#define OSTREL_COUNT_TABLE(name, res) +1
constexpr size_t kRuleTableNameCount = 0 OSTREL_RULE_TABLES(OSTREL_COUNT_TABLE, OSTREL_COUNT_TABLE, OSTREL_COUNT_TABLE);
#undef OSTREL_COUNT_TABLE

const CResRef* RuleTableResRefs()
{
    static const std::array<CResRef, kRuleTableNameCount> s_names = [] {
        std::array<CResRef, kRuleTableNameCount> names{};
        size_t n = 0;
#define OSTREL_NAME_TABLE(name, res) names[n++] = res;
        OSTREL_RULE_TABLES(OSTREL_NAME_TABLE, OSTREL_NAME_TABLE, OSTREL_NAME_TABLE)
#undef OSTREL_NAME_TABLE
        return names;
    }();
    return s_names.data();
}

// One row of the class and kit table: a class with a kit flag, or with
// kAnyKit for every kit value not listed for the class.
constexpr uint32_t kAnyKit = 0;

struct CClassKey {
    uint8_t nClass;
    uint32_t nKit;
    const char* pszKey;
    int32_t nColumn;
    const char* pszAbilities;  // null: no class-ability table
};

constexpr CClassKey kClassKeys[] = {
    {1, 0x40, "ABJURER", 21, "CLABMA02"},
    {1, 0x80, "CONJURER", 22, "CLABMA06"},
    {1, 0x100, "DIVINER", 23, "CLABMA05"},
    {1, 0x200, "ENCHANTER", 24, "CLABMA09"},
    {1, 0x400, "ILLUSIONIST", 25, "CLABMA08"},
    {1, 0x800, "INVOKER", 26, "CLABMA07"},
    {1, 0x1000, "NECROMANCER", 27, "CLABMA03"},
    {1, 0x2000, "TRANSMUTER", 28, "CLABMA04"},
    {1, 0x80000000, "WILDMAGE", 52, "CLABMA01"},
    {1, kAnyKit, "MAGE", 3, "CLABMA01"},
    {2, 0x1, "BERSERKER", 29, "CLABFI02"},
    {2, 0x2, "WIZARD_SLAYER", 30, "CLABFI03"},
    {2, 0x4, "KENSAI", 31, "CLABFI04"},
    {2, 0x40000000, "BARBARIAN", 51, "CLABFI05"},
    {2, kAnyKit, "FIGHTER", 4, "CLABFI01"},
    {3, 0x1000000, "ZARDE", 47, "CLABPR02"},
    {3, 0x2000000, "ULTH", 48, "CLABPR03"},
    {3, 0x4000000, "DUVENMOOR", 49, "CLABPR04"},
    {3, kAnyKit, "CLERIC", 5, "CLABPR01"},
    {4, 0x40000, "ASSASIN", 38, "CLABTH02"},
    {4, 0x80000, "BOUNTY_HUNTER", 39, "CLABTH03"},
    {4, 0x100000, "SWASHBUCKLER", 40, "CLABTH04"},
    {4, kAnyKit, "THIEF", 6, "CLABTH01"},
    {5, 0x200000, "BLADE", 41, "CLABBA02"},
    {5, 0x400000, "JESTER", 42, "CLABBA03"},
    {5, 0x800000, "SKALD", 43, "CLABBA04"},
    {5, kAnyKit, "BARD", 7, "CLABBA01"},
    {6, 0x8, "CAVALIER", 32, "CLABPA02"},
    {6, 0x10, "INQUISITOR", 33, "CLABPA03"},
    {6, 0x20, "UNDEAD_HUNTER", 34, "CLABPA04"},
    {6, kAnyKit, "PALADIN", 8, "CLABPA01"},
    {7, kAnyKit, "FIGHTER_MAGE", 11, nullptr},
    {8, kAnyKit, "FIGHTER_CLERIC", 12, nullptr},
    {9, kAnyKit, "FIGHTER_THIEF", 13, nullptr},
    {10, kAnyKit, "FIGHTER_MAGE_THIEF", 14, nullptr},
    {11, 0x8000000, "TOTEMIC_DRUID", 44, "CLABDR02"},
    {11, 0x10000000, "SHAPESHIFTER", 45, "CLABDR03"},
    {11, 0x20000000, "BEAST_FRIEND", 46, "CLABDR04"},
    {11, kAnyKit, "DRUID", 9, "CLABDR01"},
    {12, 0x8000, "FERALAN", 35, "CLABRN02"},
    {12, 0x10000, "STALKER", 36, "CLABRN03"},
    {12, 0x20000, "BEASTMASTER", 37, "CLABRN04"},
    {12, kAnyKit, "RANGER", 10, "CLABRN01"},
    {13, kAnyKit, "MAGE_THIEF", 15, nullptr},
    {14, kAnyKit, "CLERIC_MAGE", 16, nullptr},
    {15, kAnyKit, "CLERIC_THIEF", 17, nullptr},
    {16, kAnyKit, "FIGHTER_DRUID", 18, nullptr},
    {17, kAnyKit, "FIGHTER_MAGE_CLERIC", 19, nullptr},
    {18, kAnyKit, "CLERIC_RANGER", 20, nullptr},
    {19, kAnyKit, "SORCERER", 3, "CLABMA01"},
    {20, kAnyKit, "MONK", 50, "CLABMO01"},
};

const CClassKey* ScanClassKeys(uint8_t nClass, uint32_t nKit)
{
    for (const CClassKey& key : kClassKeys) {
        if (key.nClass == nClass && (key.nKit == nKit || key.nKit == kAnyKit))
            return &key;
    }
    return nullptr;
}

// The row of a class and a kit value that is not a true kit; null for an
// id that is no class. Most queries ask for a class without a kit (every
// saving throw and THAC0): that row is found by the class id alone.
const CClassKey* FindClassKey(uint8_t nClass, uint32_t nKit)
{
    static const std::array<const CClassKey*, 256> s_noKitKeys = [] {
        std::array<const CClassKey*, 256> keys{};
        for (size_t n = 0; n < keys.size(); n++)
            keys[n] = ScanClassKeys(uint8_t(n), CGameRules::kNoKit);
        return keys;
    }();
    if (nKit == CGameRules::kNoKit)
        return s_noKitKeys[nClass];
    return ScanClassKeys(nClass, nKit);
}

// The key as a string: rule queries make row keys from it on every call, and
// a shared copy costs no allocation.
const CString& ClassKeyString(const CClassKey& key)
{
    static const std::vector<CString> s_keys = [] {
        std::vector<CString> keys;
        for (const CClassKey& k : kClassKeys)
            keys.emplace_back(k.pszKey);
        return keys;
    }();
    return s_keys[size_t(&key - kClassKeys)];
}

}  // namespace

CGameRules::CGameRules()
{
    const CResRef* pName = RuleTableResRefs();
#define OSTREL_LOAD_TABLE(name, res) m_t##name.Load(*pName++);
#define OSTREL_LOAD_IDS(name, res) m_ids##name.Load(*pName++, false);
    OSTREL_RULE_TABLES(OSTREL_LOAD_TABLE, OSTREL_LOAD_IDS, OSTREL_LOAD_TABLE)
#undef OSTREL_LOAD_TABLE
#undef OSTREL_LOAD_IDS
    for (int i = 0; i < GetKitTableCount(); i++) {
        m_pKitTables[i] = new C2DArray;
        CResRef resRef;
        resRef = m_tKitList.CellAt(CPoint(4, i + 1));
        m_pKitTables[i]->Load(resRef);
    }
    m_instantActions.Build(m_idsInstant);
    m_sleepActions.Build(m_idsACTSLEEP, true);
    m_noDecodeActions.Build(m_idsNoDecode);
}

CGameRules::~CGameRules()
{
    for (int i = 0; i < GetKitTableCount(); i++)
        delete m_pKitTables[i];
}

int CGameRules::GetKitTableCount() const
{
    int nCount = m_tKitList.GetHeight() - 1;
    return nCount < 0 ? 0 : nCount < kMaxKitTables ? nCount : kMaxKitTables;
}

const C2DArray* CGameRules::FindTable(const char* pszName) const
{
#define OSTREL_FIND_TABLE(name, res) \
    if (strcmp(pszName, res) == 0)   \
        return &m_t##name;
#define OSTREL_SKIP_IDS(name, res)
    OSTREL_RULE_TABLES(OSTREL_FIND_TABLE, OSTREL_SKIP_IDS, OSTREL_FIND_TABLE)
#undef OSTREL_FIND_TABLE
#undef OSTREL_SKIP_IDS
    return nullptr;
}

const CIdsTable* CGameRules::FindIdsTable(const char* pszName) const
{
#define OSTREL_SKIP_TABLE(name, res)
#define OSTREL_FIND_IDS(name, res) \
    if (strcmp(pszName, res) == 0) \
        return &m_ids##name;
    OSTREL_RULE_TABLES(OSTREL_SKIP_TABLE, OSTREL_FIND_IDS, OSTREL_SKIP_TABLE)
#undef OSTREL_SKIP_TABLE
#undef OSTREL_FIND_IDS
    return nullptr;
}

// ---- Cell readers ----

int32_t CGameRules::ReadNumber(const CString& strCell)
{
    int32_t nValue;
    if (C2DArray::ReadPlainNumber(strCell, nValue))
        return nValue;
    return int32_t(atol(strCell));
}

bool CGameRules::Scan(const CString& strCell, int32_t& nValue)
{
    // As "%d" reads it (blanks, a sign, digits), without the cost of a
    // formatted read on every cell of every query.
    const char* psz = strCell;
    if (C2DArray::ReadPlainNumber(psz, nValue))
        return true;
    char* pEnd;
    long nRead = strtol(psz, &pEnd, 10);
    if (pEnd == psz)
        return false;
    nValue = int32_t(nRead);
    return true;
}

bool CGameRules::Scan(const CString& strCell, float& fValue)
{
    float fRead;
    if (sscanf(strCell, "%f", &fRead) != 1)
        return false;
    fValue = fRead;
    return true;
}

// ---- Class keys ----

// A kit value of the third form names a "KitList" row; it is the class's
// own kit only when that row's class cell holds the class id. A row beyond
// the loaded kit tables, or a class cell without a number, is no kit: its
// number would index past the kit tables.
CGameRules::CTrueKit CGameRules::TestKit(uint8_t nClass, uint32_t nKit) const
{
    CTrueKit kit;
    kit.nKit = nKit;
    if ((nKit & kNoKit) == 0 || (nKit & ~kNoKit) == 0)
        return kit;
    uint32_t nRow = nKit & ~kNoKit;
    kit.nNumber = nRow > 0xFFFF ? 0 : int32_t(nRow);
    kit.nKit = kNoKit;
    int32_t nCellClass = -1;
    if (nRow > uint32_t(GetKitTableCount()) || !Scan(m_tKitList.GetAt(CPoint(7, int(nRow))), nCellClass))
        return kit;
    if (nCellClass == nClass) {
        kit.bKit = true;
        kit.nRow = int32_t(nRow);
    }
    return kit;
}

const CString& rule_cells::ClassKeyWithoutKit(uint8_t nClass)
{
    static const CString s_strNone;
    const CClassKey* pKey = FindClassKey(nClass, CGameRules::kNoKit);
    return pKey != nullptr ? ClassKeyString(*pKey) : s_strNone;
}

CString CGameRules::GetClassString(uint8_t nClass, uint32_t nKit) const
{
    CTrueKit kit = TestKit(nClass, nKit);
    if (kit.bKit)
        return m_tKitList.GetAt(CPoint(0, kit.nRow));
    const CClassKey* pKey = FindClassKey(nClass, kit.nKit);
    return pKey != nullptr ? ClassKeyString(*pKey) : CString();
}

int32_t CGameRules::GetClassKitColumn(uint8_t nClass, uint32_t nKit) const
{
    CTrueKit kit = TestKit(nClass, nKit);
    if (kit.bKit) {
        int32_t nColumn = 0;
        Scan(m_tKitList.GetAt(CPoint(5, kit.nRow)), nColumn);
        return nColumn;
    }
    const CClassKey* pKey = FindClassKey(nClass, kit.nKit);
    return pKey != nullptr ? pKey->nColumn : 0;
}

const C2DArray* CGameRules::GetClassAbilityTable(uint8_t nClass, uint32_t nKit) const
{
    CTrueKit kit = TestKit(nClass, nKit);
    if (kit.bKit)
        return m_pKitTables[kit.nRow - 1];
    if (nClass == 20 && kit.nNumber == 36)
        return &m_tCLABMO02;
    if (nClass == 20 && kit.nNumber == 37)
        return &m_tCLABMO03;
    const CClassKey* pKey = FindClassKey(nClass, kit.nKit);
    return pKey != nullptr && pKey->pszAbilities != nullptr ? FindTable(pKey->pszAbilities) : nullptr;
}

CString CGameRules::GetRaceString(uint8_t nRace)
{
    switch (nRace) {
    case 1: return "HUMAN";
    case 2: return "ELF";
    case 3: return "HALF_ELF";
    case 4: return "DWARF";
    case 5: return "HALFLING";
    case 6: return "GNOME";
    case 7: return "HALFORC";
    case 153: return "ELF";
    default: return CString();
    }
}

CString CGameRules::GetAlignmentString(uint8_t nAlignment)
{
    static const char* const kEthics[] = {"L", "N", "C"};
    static const char* const kMorals[] = {"G", "N", "E"};
    int nEthic = nAlignment >> 4;
    int nMoral = nAlignment & 0xF;
    if (nEthic < 1 || nEthic > 3 || nMoral < 1 || nMoral > 3)
        return CString();
    CString str;
    str.Format("%s_%s", kEthics[nEthic - 1], kMorals[nMoral - 1]);
    return str;
}

CString CGameRules::GetReputationKey(uint16_t nValue)
{
    return nValue >= 10 ? "GOOD_REPUTATION" : "BAD_REPUTATION";
}

CString CGameRules::GetPowerKey(uint16_t nValue)
{
    return nValue >= 10 ? "GOOD_POWER" : "BAD_POWER";
}

uint8_t CGameRules::GetFlagIndex(uint16_t nFlag)
{
    for (uint8_t nIndex = 1; nIndex <= 9; nIndex++) {
        if (nFlag == (0x20u << nIndex))
            return nIndex;
    }
    return 0;
}
