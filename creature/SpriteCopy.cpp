// A second creature made from a living one through its record, and the
// creature's resource name with the first character that an area's
// embedded record hides behind "*".

#include <memory>
#include <vector>

#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"

namespace {

constexpr uint32_t kFlagCopyCleared = 0x800;  // record flag the copy never keeps
constexpr int16_t kDefaultScriptLevel = 7;
constexpr uint32_t kDroppable = 0x4;          // item header flag
constexpr uint32_t kActorX = 0x020;           // area actor entry fields
constexpr uint32_t kActorY = 0x022;
constexpr uint32_t kActorFacing = 0x034;

}  // namespace

void CGameSprite::SetResRef(const CResRef& resRef)
{
    m_resRef = resRef;
    if (resRef.GetBytes()[0] != '*')
        m_chResRefFirst = resRef.GetBytes()[0];
}

void CGameSprite::SetResRef(const CString& strName)
{
    CResRef resRef;
    resRef = strName;
    SetResRef(resRef);
}

CGameSprite* CGameSprite::Clone(bool bMarkItems, bool bKeepEquipment)
{
    uint8_t* pRecord = nullptr;
    uint32_t nSize = 0;
    uint16_t nFacing = 0;
    Marshal(pRecord, nSize, nFacing, false);
    std::unique_ptr<uint8_t[]> pOwnedRecord(pRecord);
    auto pCopy = std::make_unique<CGameSprite>(pRecord, nSize, uint16_t(0), kNeverExpires, uint16_t(0), uint16_t(0),
                                               kAlwaysPresent, -1, -1, nFacing, "copy");
    pOwnedRecord.reset();
    if (!pCopy->IsBuilt())
        return nullptr;
    pCopy->SetResRef(m_resRef.GetResRefStr());

    CGameSprite& copy = *pCopy;
    copy.m_baseStats.m_flags &= ~kFlagCopyCleared;
    copy.SetScript(kDefaultScriptLevel, nullptr);
    copy.SetDialog(CResRef());
    copy.SetInteractionDialog(CResRef());

    std::vector<uint8_t> record;
    if (m_bPersistent == 0) {
        std::unique_ptr<CAreaActorRecord> pEntry(BuildAreaActorEntry(record));
        copy.ApplyAreaActorEntry(*pEntry);
        // The area places the creature of an entry itself; the copy stands
        // where the entry says.
        const uint8_t* p = pEntry->m_bytes;
        copy.SetPosition(CPoint(int16_t(ReadLE16(p + kActorX)), int16_t(ReadLE16(p + kActorY))));
        copy.SetFacing(ReadLE16(p + kActorFacing));
    } else {
        CSavedCharacterEntry entry;
        BuildSavedCharacterEntry(entry, 0, record);
        copy.ApplySavedCharacterEntry(entry, 0, 0);
    }

    CGameSpriteEquipment& equipment = copy.m_equipment;
    if (!bKeepEquipment) {
        copy.SetGold(0);
        for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
            CItem*& pItem = equipment.m_items[nSlot];
            if (nSlot == CGameSpriteEquipment::kFistSlot || pItem == nullptr)
                continue;
            if ((pItem->GetInstanceFlags() & CItem::kNotMovable) == 0 && (pItem->GetFlags() & kDroppable) != 0)
                continue;
            // Only what is on comes off: an item that was not could only
            // take an equal effect of another item with it.
            if (copy.GetItemOnState(nSlot) != 0)
                pItem->Unequip(&copy, nSlot, true, false);
            delete pItem;
            pItem = nullptr;
            // A weapon choice never points at an emptied slot.
            if (equipment.m_selectedWeapon == nSlot) {
                equipment.m_selectedWeapon = CGameSpriteEquipment::kFistSlot;
                equipment.m_selectedWeaponAbility = 0;
                if (const CItem* pFist = equipment.m_items[CGameSpriteEquipment::kFistSlot])
                    pFist->Equip(&copy, CGameSpriteEquipment::kFistSlot, false);
            }
        }
    }
    if (bMarkItems) {
        for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
            CItem* pItem = equipment.m_items[nSlot];
            if (nSlot != CGameSpriteEquipment::kFistSlot && pItem != nullptr)
                pItem->SetInstanceFlags(pItem->GetInstanceFlags() | CItem::kNotMovable);
        }
    }
    copy.m_bPersistent = 0;
    return pCopy.release();
}
