// What a creature does for the party's rest: heal the wounded with its
// memorised healing, say how much it holds, and have its spells back.
#include <algorithm>

#include "creature/GameSprite.h"
#include "game/ObjectTable.h"

int32_t CGameSprite::GetRestHealingPotential(int32_t nWound) const
{
    (void)nWound;
    return m_nMemorizedHealing;
}

bool CGameSprite::RestHealFrom(int32_t nHealerId, int32_t nMargin, uint8_t bFirstPeriod)
{
    (void)bFirstPeriod;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nHealerId, pObject) != 0)
        return false;
    auto* pHealer = dynamic_cast<CGameSprite*>(pObject);
    if (pHealer == nullptr || !pHealer->IsControllable(0) || pHealer->m_nMemorizedHealing <= 0)
        return false;
    const int32_t nMax = GetActiveStats().m_maxHitPoints;
    if (m_baseStats.m_hitPoints + nMargin < nMax) {
        const int32_t nHeal = std::min(pHealer->m_nCastableHealing, nMax - m_baseStats.m_hitPoints);
        m_baseStats.m_hitPoints = int16_t(m_baseStats.m_hitPoints + nHeal);
        pHealer->m_nCastableHealing -= nHeal;
    }
    return true;
}

void CGameSprite::RestoreAllMemorized()
{
    m_nCastableHealing = m_nMemorizedHealing;
    auto ready = [](auto& levels) {
        for (std::vector<CMemorizedSpell>& level : levels)
            for (CMemorizedSpell& spell : level)
                spell.m_wFlags |= 1;
    };
    ready(m_memorizedSpellsPriest);
    ready(m_memorizedSpellsMage);
    ready(m_memorizedSpellsInnate);
}

void CGameSprite::DestroyItemInSlot(int nSlot)
{
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return;
    CItem*& pItem = m_equipment.m_items[nSlot];
    if (pItem != nullptr && m_itemOn[nSlot] != 0)
        pItem->Unequip(this, nSlot, true, false);
    delete pItem;
    pItem = nullptr;
}
