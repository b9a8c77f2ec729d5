// Feeds arbitrary bytes as an item resource and, the first 20 of them, as
// a stored item record: items are built by every builder, every field and
// the usability text are read, and each is equipped and unequipped on a
// creature of the fixture area, so that its layers and equipping effects
// reach the animation and the creature's effect lists.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "fuzz/fuzz_game.h"
#include "game/ObjectTable.h"

namespace {

volatile uint32_t g_nSink;

void Touch(const uint8_t* p, uint32_t nBytes)
{
    uint32_t nSum = 0;
    for (uint32_t i = 0; p != nullptr && i < nBytes; ++i)
        nSum += p[i];
    g_nSink = nSum;
}

void ReadFields(const CItem& item, const CGameSprite* pCreature)
{
    uint32_t n = item.GetNameStrRef() + item.GetDescriptionStrRef() + item.GetFlags() + item.GetItemType() +
                 item.GetUsability() + item.GetKitUsability() + item.GetAnimationCode() + item.GetPrice() +
                 item.GetLoreToIdentify() + item.GetMaxStackCount() + item.GetProficiencyType() +
                 item.GetMinLevel() + item.GetMinStrength() + item.GetMinStrengthBonus() +
                 item.GetMinIntelligence() + item.GetMinDexterity() + item.GetMinWisdom() +
                 item.GetMinConstitution() + item.GetMinCharisma() + item.GetWeight();
    n += item.GetIcon().GetBytes()[0] + item.GetGroundIcon().GetBytes()[0] + item.GetDescriptionIcon().GetBytes()[0] +
         item.GetReplacementItem().GetBytes()[0];
    CItemAttackProperties properties;
    item.GetAttackProperties(properties);
    n += properties.m_nEnchantment;
    CString strCode;
    n += uint32_t(item.GetAnimationLayer(strCode, pCreature)) + uint32_t(strCode.GetLength());
    n += uint32_t(item.GetUsabilityText().GetLength());
    const int32_t nCount = item.GetAbilityCount();
    for (int32_t a = -1; a <= nCount && a < 16; a++) {
        Touch(item.GetAbility(a), CItem::kAbilitySize);
        n += item.GetUsageCount(a) + item.GetMaxCharges(a);
        for (int32_t j = -1; j < 4; j++)
            std::unique_ptr<CGameEffect>(item.CreateAbilityEffect(a, j, pCreature));
    }
    uint8_t record[CItemRecord::kSize];
    item.GetItemRecord(record);
    Touch(record, CItemRecord::kSize);
    g_nSink = n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x40000)
        return 0;
    CGameArea& area = fuzz_game::ResetGame(-1);
    CGameSprite* pCreature = nullptr;
    for (int32_t nId : fuzz_game::Targets(area)) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) == 0 && (pCreature = dynamic_cast<CGameSprite*>(pObject)))
            break;
    }
    if (pCreature == nullptr)
        fuzz_game::Fail("the fixture area has no creature");

    CResRef name;
    name = "FUZZITM";
    CRes* pRes = GetResObject(name, RES_TYPE_ITM, true);
    pRes->SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), 0, true);
    CItemRecord stored;
    memcpy(stored.m_bytes, pData, nSize < CItemRecord::kSize ? nSize : CItemRecord::kSize);

    const CItem byName(name, 1, 1, 1, 0, 0);
    const CItem byMessage(stored);
    const CItem byList(stored.m_bytes);
    const CItem copy(byName);
    CItem assigned;
    assigned = byMessage;
    assigned.SetExpiry(nSize > 20 ? pData[20] : 0);
    assigned.SetUsageCount(nSize > 21 ? pData[21] % 4 : 0, nSize > 22 ? int8_t(pData[22]) : 0);
    const int nSlot = nSize > 23 ? pData[23] % 40 : 9;
    pCreature->GetEquipment().m_selectedWeaponAbility = nSize > 24 ? pData[24] % 4 : 0;
    for (const CItem* pItem : {&byName, &byMessage, &byList, &copy, const_cast<const CItem*>(&assigned)}) {
        ReadFields(*pItem, pCreature);
        pItem->Equip(pCreature, nSlot, false);
        pItem->Equip(pCreature, 9, true);
        pItem->Unequip(pCreature, 9, false, true);
        pItem->Unequip(pCreature, nSlot, true, false);
    }
    return 0;
}
