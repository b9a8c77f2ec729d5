// What the effect pass asks of the creature's equipment, spell book,
// visuals and rules. Each does the least the pass relies on; the equipment,
// spell and combat code give them their full bodies.

#include <algorithm>

#include "creature/GameSprite.h"
#include "creature/Item.h"

namespace {

// States that leave a creature unable to act on its own: asleep (0x1),
// stunned (0x8), held (0x20), frozen (0x40), petrified (0x80), dead
// (0x800), helpless (0x100000).
constexpr uint32_t kStatesWithoutAction = 0x1 | 0x8 | 0x20 | 0x40 | 0x80 | 0x800 | 0x100000;

void TrimList(std::vector<CMemorizedSpell>& list, int nCount)
{
    const size_t n = std::min(list.size(), size_t(std::max(nCount, 0)));
    list.erase(list.end() - std::ptrdiff_t(n), list.end());
}

}  // namespace

void CGameSprite::ApplyEquipmentToAnimation(bool bProcess)
{
    // The worn items' looks come back with the items' animation code; the
    // record's colours hold meanwhile.
    (void)bProcess;
}

uint32_t CGameSprite::GetInventoryWeight() const
{
    uint64_t nWeight = 0;
    for (const CItem* pItem : m_equipment.m_items) {
        if (pItem == nullptr)
            continue;
        const uint32_t nCount = pItem->GetMaxStackCount() >= 2 ? pItem->GetUsageCount(0) : 1;
        nWeight += uint64_t(pItem->GetWeight()) * nCount;
    }
    return uint32_t(std::min<uint64_t>(nWeight, UINT32_MAX));
}

void CGameSprite::TrimMemorizedMage(int nLevel, int nCount)
{
    if (nLevel >= 0 && nLevel < CreatureRecord::kMageLevels)
        TrimList(m_memorizedSpellsMage[nLevel], nCount);
}

void CGameSprite::TrimMemorizedPriest(int nLevel, int nCount)
{
    if (nLevel >= 0 && nLevel < CreatureRecord::kPriestLevels)
        TrimList(m_memorizedSpellsPriest[nLevel], nCount);
}

void CGameSprite::FinishStats()
{
    m_bInitialEvaluation = 0;
}

void CGameSprite::ResetForSequence()
{
    // The game mode's and the current action's corrections of the state
    // word come with the action bodies.
}

bool CGameSprite::CanActAlone() const
{
    return (GetActiveStats().m_generalState & kStatesWithoutAction) == 0;
}

bool CGameSprite::CanSeeConcealed() const
{
    // The sight effects of the effect opcodes set it; until then concealed
    // creatures stay unseen.
    return false;
}
