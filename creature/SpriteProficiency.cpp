// Weapon proficiencies and the fighting style of the weapons in hand. A
// proficiency is never written into the statistics directly: an opcode-233
// carrier in the timed list holds the statistic's whole value and writes it
// on every build, so a change goes through the carrier (or a new one).

#include <memory>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr uint16_t kOpcodeProficiency = 233;
constexpr uint32_t kFirstMask = 0x7;
constexpr uint32_t kSecondMask = 0x38;
constexpr uint16_t kShieldCategory = 12;
constexpr uint32_t kTimedList = 1;

bool IsProficiency(int16_t nStat)
{
    return nStat >= CGameSprite::kProficiencyFirst && nStat <= CGameSprite::kProficiencyLast;
}

}  // namespace

int32_t CGameSprite::GetProficiency(int16_t nStat) const
{
    if (!IsProficiency(nStat))
        return -1;
    return int32_t(uint32_t(GetActiveStats().GetStat(nStat)) & kFirstMask);
}

int32_t CGameSprite::GetProficiencySecond(int16_t nStat) const
{
    if (!IsProficiency(nStat))
        return -1;
    return int32_t((uint32_t(GetActiveStats().GetStat(nStat)) & kSecondMask) >> 3);
}

void CGameSprite::SetProficiencyBits(int16_t nStat, int32_t nValue, uint32_t nMask, uint32_t nBits, bool bApplyNow,
                                     bool bPostNew)
{
    if (!IsProficiency(nStat))
        return;
    // A carrier holds what the statistic becomes at the next build: setters
    // that run before it (a merge sets both levels unapplied) build on it.
    uint32_t nCurrent = uint32_t(GetActiveStats().GetStat(nStat));
    for (const auto& pEffect : m_timedEffects) {
        if (pEffect->GetOpcode() == kOpcodeProficiency && pEffect->GetParam2() == uint32_t(nStat) &&
            pEffect->GetTimingMode() == CGameEffectList::kTimingPermanent) {
            nCurrent = pEffect->GetParam1();
            break;
        }
    }
    const uint32_t nNew = (nCurrent & ~nMask) | (nBits & nMask);
    if (m_timedEffects.ModifyParameter1(kOpcodeProficiency, int32_t(nNew), false, uint32_t(nStat), true, true)) {
        if (bApplyNow) {
            // The carriers changed under the list: the statistics follow at
            // once, and the other players hear of the new state.
            SetEvaluateEffects(true);
            SetStateMessagePending();
            ProcessEffectList();
        }
        return;
    }
    if (nValue == 0)
        return;
    auto* pCarrier = new CGameEffect233();
    pCarrier->SetParam1(nNew);
    pCarrier->SetParam2(uint32_t(nStat));
    pCarrier->SetTiming(CGameEffectList::kTimingPermanent);
    if (bApplyNow && !bPostNew) {
        AddEffect(pCarrier, kTimedList, 0, 1);
        return;
    }
    // By message, so that the other players get the carrier too.
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageAddEffect(pCarrier, GetId(), GetId()),
                                                              false);
    else
        delete pCarrier;
}

void CGameSprite::SetProficiency(int16_t nStat, int32_t nValue, bool bApplyNow)
{
    SetProficiencyBits(nStat, nValue, kFirstMask, uint32_t(nValue), bApplyNow, false);
}

void CGameSprite::SetProficiencySecond(int16_t nStat, int32_t nValue, bool bApplyNow)
{
    SetProficiencyBits(nStat, nValue, kSecondMask, uint32_t(nValue) * 8, bApplyNow, true);
}

void CGameSprite::SwapProficiency(int16_t nStat)
{
    const int32_t nFirst = GetProficiency(nStat);
    SetProficiency(nStat, GetProficiencySecond(nStat), true);
    SetProficiencySecond(nStat, nFirst, true);
}

void CGameSprite::SwapProficiencies()
{
    for (int16_t nStat = kProficiencyFirst; nStat <= kProficiencyLast; nStat++)
        SwapProficiency(nStat);
}

void CGameSprite::MergeProficiency(int16_t nStat)
{
    const int32_t nFirst = GetProficiency(nStat);
    const int32_t nSecond = GetProficiencySecond(nStat);
    SetProficiencySecond(nStat, 0, false);
    SetProficiency(nStat, nFirst > nSecond ? nFirst : nSecond, false);
}

void CGameSprite::MergeProficiencies()
{
    for (int16_t nStat = kProficiencyFirst; nStat <= kProficiencyLast; nStat++)
        MergeProficiency(nStat);
}

int32_t CGameSprite::GetWeaponStyle(int32_t& nValue)
{
    nValue = 0;
    const uint8_t nSelected = m_equipment.m_selectedWeapon;
    if (nSelected >= CGameSpriteEquipment::kSlots || m_equipment.m_items[nSelected] == nullptr)
        SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
    const int16_t nStyle = StyleOfWeaponsInHand();
    if (nStyle == -1)
        return -1;
    nValue = GetProficiency(nStyle);
    return nStyle;
}

[[gnu::hot]] int16_t CGameSprite::StyleOfWeaponsInHand() const
{
    const uint8_t nSlot = m_equipment.m_selectedWeapon;
    const CItem* pMain = nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    const uint8_t* pAbility = pMain != nullptr ? pMain->GetAbility(m_equipment.m_selectedWeaponAbility) : nullptr;
    if (pAbility == nullptr || nSlot == CGameSpriteEquipment::kFistSlot || pAbility[0] == kAbilityRanged)
        return -1;
    const CItem* pOffHand = m_equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
    if ((pMain->GetFlags() & CItem::kTwoHanded) != 0)
        return kStyleTwoHanded;
    if (pOffHand == nullptr)
        return kStyleSingleWeapon;
    if (pOffHand->GetItemType() == kShieldCategory)
        return kStyleWeaponAndShield;
    // The created weapon of slot 34 fights alone beside an off-hand weapon.
    return nSlot == CGameSpriteEquipment::kCreatedWeaponSlot ? kStyleSingleWeapon : kStyleTwoWeapons;
}
