// Spell slots, experience levels, the experience cap, lore and the spells
// picked automatically.

#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/RuleCells.h"

using namespace rule_cells;

int32_t g_nExperienceCap = 161000;

namespace {

constexpr int kStatWisdom = 39;
constexpr uint32_t kKitInquisitor = 0x10;
constexpr uint32_t kKitBlade = 0x200000;
constexpr uint32_t kSorcererKitNumber = 35;
constexpr int32_t kMaxLore = 250;
constexpr int32_t kMaxLevel = 255;

}  // namespace

int32_t CGameRules::GetMaxPriestSpells(const CObjectSpecifier& type, const CDerivedStats& stats, int32_t nSpellLevel,
                                       int32_t& nWisdomBonus) const
{
    const uint8_t nClass = type.GetClass();
    const CString strColumn = Decimal(nSpellLevel);
    int32_t nBest = 0;
    nWisdomBonus = 0;
    const C2DArray* pPriest = class_parts::MatchClass(type, 3)    ? &m_tMxSplPrs
                              : class_parts::MatchClass(type, 11) ? &m_tMxSplDru
                                                                  : nullptr;
    if (pPriest != nullptr) {
        int32_t n = ScanOrZero(pPriest->GetAt(strColumn, Decimal(stats.GetPriestLevel(nClass))));
        if (n > nBest + nWisdomBonus) {
            nBest = n;
            nWisdomBonus = 0;
            if (n > 0)
                nWisdomBonus = ScanOrZero(m_tMxSplWIS.GetAt(strColumn, Decimal(int16_t(stats.GetStat(kStatWisdom)))));
        }
    }
    const CString strWarrior = Decimal(stats.GetWarriorLevel(nClass));
    const CGameSprite* pSprite = class_parts::FindCreature(type.GetInstance());
    bool bInquisitor = pSprite != nullptr && (pSprite->GetKit() & kKitInquisitor) != 0;
    const C2DArray* pWarriorTables[2] = {
        class_parts::MatchClass(type, 6) && !bInquisitor ? &m_tMxSplPal : nullptr,
        class_parts::MatchClass(type, 12) ? &m_tMxSplRan : nullptr,
    };
    for (const C2DArray* pTable : pWarriorTables) {
        if (pTable == nullptr)
            continue;
        int32_t n = ScanOrZero(pTable->GetAt(strColumn, strWarrior));
        if (n > nBest + nWisdomBonus) {
            nBest = n;
            nWisdomBonus = 0;
        }
    }
    return nBest;
}

int32_t CGameRules::GetMaxWizardSpells(const CObjectSpecifier& type, const CDerivedStats& stats, uint32_t nKit,
                                       int32_t nSpellLevel) const
{
    const uint8_t nClass = type.GetClass();
    const CString strColumn = Decimal(nSpellLevel);
    const CString strMage = Decimal(stats.GetMageLevel(nClass));
    int32_t nBest = 0;
    if (class_parts::MatchClass(type, 19)) {
        int32_t n = ScanOrZero(m_tMxSplSRC.GetAt(strColumn, strMage));
        if (nKit == (kNoKit | kSorcererKitNumber))
            Scan(m_tMXSPLDD.GetAt(strColumn, strMage), n);
        if (nKit != kNoKit && n > 0)
            n++;
        nBest = n > nBest ? n : nBest;
    }
    if (class_parts::MatchClass(type, 1)) {
        class_parts::CSplit split = class_parts::Split(type);
        int32_t n = ScanOrZero(m_tMxSplWiz.GetAt(strColumn, strMage));
        if ((split.nFormer == 1 || !split.bDual) && nKit != kNoKit && n > 0)
            n++;
        nBest = n > nBest ? n : nBest;
    }
    if (class_parts::MatchClass(type, 5)) {
        int32_t n = ScanOrZero(m_tMxSplBrd.GetAt(strColumn, Decimal(stats.GetThiefLevel(nClass))));
        nBest = n > nBest ? n : nBest;
    }
    return nBest;
}

void CGameRules::AdvanceClassLevel(uint8_t nClass, uint8_t nPart, uint8_t nCurrent, uint8_t nFormer,
                                   CDerivedStats& stats) const
{
    uint32_t nXP = stats.GetClassXP(nClass, nPart, nCurrent, nFormer);
    CString strRow = GetClassString(nPart, kNoKit);
    // The level is a byte: the search ends at 255, and at a cell without a
    // number (a short or missing row), which would otherwise keep the value
    // before and never stop.
    int32_t nTry = stats.GetClassLevel(nClass, nPart) + 1;
    while (nTry <= kMaxLevel) {
        int32_t nNeeded;
        if (!Scan(m_tXPLevel.GetAt(Decimal(nTry), strRow), nNeeded) || nNeeded == -1 || nXP < uint32_t(nNeeded))
            break;
        nTry++;
    }
    stats.SetClassLevel(nClass, nPart, uint8_t(nTry - 1));
}

void CGameRules::UpdateClassLevels(const CObjectSpecifier& type, CDerivedStats& stats) const
{
    const uint8_t nClass = type.GetClass();
    class_parts::CSplit split = class_parts::Split(type);
    if (split.bDual) {
        AdvanceClassLevel(nClass, split.nCurrent, split.nCurrent, split.nFormer, stats);
        return;
    }
    class_parts::CParts parts = class_parts::OrFighter(nClass);
    for (int i = 0; i < parts.nCount; i++)
        AdvanceClassLevel(nClass, parts.parts[i], split.nCurrent, split.nFormer, stats);
}

int32_t CGameRules::GetXPForLevelByName(const CString& strClass, int32_t nLevel) const
{
    return ScanOrZero(m_tXPLevel.GetAt(Decimal(nLevel), strClass));
}

int32_t CGameRules::GetXPForLevel(uint8_t nClass, uint8_t nLevel) const
{
    return class_parts::IsSingleClass(nClass) ? GetXPForLevelByName(GetClassString(nClass, kNoKit), nLevel) : 0;
}

int32_t CGameRules::GetPriestSpellTableValue(int32_t n) const
{
    return ScanOrZero(m_tSPELLS.GetAt(Decimal(n), "PRIEST"));
}

uint32_t CGameRules::GetXPCap(const CObjectSpecifier& type) const
{
    uint32_t nCap = 0xFFFFFFFF;
    const uint8_t nClass = type.GetClass();
    if (nClass != 0 && nClass <= 20) {
        class_parts::CSplit split = class_parts::Split(type);
        nCap = uint32_t(ScanOrZero(m_txpcap.GetAt("VALUE", GetClassString(split.nCurrent, kNoKit))));
    }
    // A negative cell counts as very large.
    uint32_t nGameCap = uint32_t(g_nExperienceCap);
    return nCap < nGameCap ? nCap : nGameCap;
}

uint8_t CGameRules::GetLore(const CObjectSpecifier& type, const CDerivedStats& stats) const
{
    const uint8_t nClass = type.GetClass();
    auto partLore = [&](uint8_t nPart) {
        return stats.GetClassLevel(nClass, nPart) * ScanOrZero(m_tLore.GetAt("RATE", GetClassString(nPart, kNoKit)));
    };
    class_parts::CSplit split = class_parts::Split(type);
    int32_t nLore = 0;
    if (!split.bDual) {
        class_parts::CParts parts = class_parts::OrFighter(nClass);
        for (int i = 0; i < parts.nCount; i++) {
            int32_t n = partLore(parts.parts[i]);
            nLore = n > nLore ? n : nLore;
        }
    } else {
        nLore = partLore(split.nCurrent);
        if (split.bFormerCounts) {
            int32_t n = partLore(split.nFormer);
            nLore = n > nLore ? n : nLore;
        }
    }
    if (nClass == 5) {
        const CGameSprite* pSprite = class_parts::FindCreature(type.GetInstance());
        if (pSprite != nullptr && (pSprite->GetKit() & kKitBlade) != 0)
            nLore /= 2;
    }
    // The result is a byte: negative rates give no lore rather than wrap.
    return uint8_t(nLore < 0 ? 0 : nLore > kMaxLore ? kMaxLore : nLore);
}

int32_t CGameRules::GetLoreBonus(uint8_t nFirst, uint8_t nSecond) const
{
    return ScanOrZero(m_tLoreBon.GetAt("VALUE", Decimal(nFirst))) +
           ScanOrZero(m_tLoreBon.GetAt("VALUE", Decimal(nSecond)));
}

void CGameRules::GetAutoPickSpell(CResRef& resRef, uint8_t nLevel, uint8_t nIndex) const
{
    int nColumn = int(nLevel) - 1;
    nColumn = nColumn < 0 ? 0 : nColumn > 8 ? 8 : nColumn;
    int nRow = nIndex < m_tSplAutoP.GetHeight() ? nIndex : m_tSplAutoP.GetHeight();
    resRef = AsResRef(m_tSplAutoP.GetAt(CPoint(nColumn, nRow)));
}
