#include "projectile/ProjectileArea.h"

#include <cstring>

#include "area/AreaFile.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"

CProjectileArea::CProjectileArea()
{
    m_nObjectType = kTypeArea;
}

CProjectileArea* CProjectile::LoadAreaProjectile(CGameArea* pArea, const uint8_t* pEntry, const uint8_t* pEffects,
                                                 uint32_t nEffectSize, uint32_t nElapsed)
{
    auto* pProjectile = new CProjectileArea;
    pProjectile->m_resRef.CopyResRef(pEntry);
    // The number as it stands, so that a file read and stored again keeps
    // its bytes; the index is taken from it.
    pProjectile->m_nProjectileNumber = ReadLE16(pEntry + 0x0E);
    pProjectile->m_nPulseCountdown = int16_t(ReadLE16(pEntry + 0x10));
    pProjectile->m_nPulsesLeft = int16_t(ReadLE16(pEntry + 0x12));
    pProjectile->m_nHeight = ReadLE16(pEntry + 0x18);
    pProjectile->m_nTargetEnemyAlly = pEntry[0x1A];
    pProjectile->m_nSourcePartySlot = pEntry[0x1B];
    pProjectile->m_effectRecords.assign(pEffects, pEffects + nEffectSize);
    // What an area keeps are traps, armed where they stand.
    pProjectile->m_bTrap = 1;
    pProjectile->m_bArmed = 1;
    pProjectile->m_bRebindSource = 1;
    int32_t nId;
    if (CObjectTable::Add(nId, pProjectile) != 0) {
        delete pProjectile;
        return nullptr;
    }
    pProjectile->SetArea(pArea);
    pProjectile->SetPosition(CPoint{int16_t(ReadLE16(pEntry + 0x14)), int16_t(ReadLE16(pEntry + 0x16))});
    pProjectile->PassTime(nElapsed);
    return pProjectile;
}

bool CProjectileArea::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    return true;
}

uint8_t* CProjectileArea::MarshalAreaEntry(std::vector<uint8_t>& effects) const
{
    auto* pEntry = new uint8_t[kEntrySize]();
    m_resRef.GetResRef(pEntry);
    WriteLE16(pEntry + 0x0C, uint16_t(m_effectRecords.size()));
    WriteLE16(pEntry + 0x0E, m_nProjectileNumber);
    WriteLE16(pEntry + 0x10, uint16_t(m_nPulseCountdown));
    WriteLE16(pEntry + 0x12, uint16_t(m_nPulsesLeft));
    WriteLE16(pEntry + 0x14, uint16_t(GetPosition().x));
    WriteLE16(pEntry + 0x16, uint16_t(GetPosition().y));
    WriteLE16(pEntry + 0x18, m_nHeight);
    pEntry[0x1A] = m_nTargetEnemyAlly;
    pEntry[0x1B] = m_nSourcePartySlot;
    effects = m_effectRecords;
    return pEntry;
}
