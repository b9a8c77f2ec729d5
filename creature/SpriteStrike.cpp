// One step of a round of attacks: the creature faces its target and takes
// the stance and swing sequences that the round's timing bitmap gives for
// the step. The rolls, the damage, the projectiles and the swing sounds of
// the attack come with the combat work; until then a round only shows.
#include <algorithm>

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/Numeric.h"
#include "messages/GameMessages.h"

namespace {

constexpr int kAbilitySpeed = 0x12;
constexpr int16_t kStatSpeedBonus = 78;
constexpr int32_t kLastSpeed = 10;

}  // namespace

int16_t CGameSprite::Swing(CGameObject* pTarget)
{
    uint8_t nSlot = m_equipment.m_selectedWeapon;
    uint16_t nAbility = m_equipment.m_selectedWeaponAbility;
    if (nSlot >= CGameSpriteEquipment::kSlots || m_equipment.m_items[nSlot] == nullptr)
        nSlot = CGameSpriteEquipment::kFistSlot, nAbility = 0;
    const CItem* pItem = m_equipment.m_items[nSlot];
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(nAbility) : nullptr;
    const uint8_t nType = pAbility != nullptr ? pAbility[0] : 0;
    if (nType == kAbilityLauncher)
        return kActionFailed;
    const bool bRanged = nType == kAbilityRanged;

    if (pTarget != nullptr && GetFacing() != GetDirectionTo(pTarget->GetPosition()))
        PostMessage(new CMessageFacePoint(pTarget->GetPosition(), GetId(), GetId()));

    const CDerivedStats& stats = GetActiveStats();
    if (m_nAttackRoundStep == -1) {
        m_nAttackRoundStep = 0;
        int32_t nSpeed = std::max(0, int32_t(pAbility != nullptr ? pAbility[kAbilitySpeed] : 0) -
                                         stats.GetStat(kStatSpeedBonus));
        nSpeed += RandomInRange(6, -int32_t(stats.m_luck)) - 3;
        m_nAttackRoundRow = int16_t(std::clamp(nSpeed, 0, kLastSpeed));
    }

    const int32_t nAttacks = stats.m_numberOfAttacks;
    uint8_t nPhase = 0;
    if (nAttacks >= 1) {
        const uint8_t nColumn = uint8_t(m_nAttackRoundStep);
        CCreatureAnimation* pAnimation = m_animation.GetAnimation();
        if (pAnimation != nullptr)
            nPhase = pAnimation->GetLookupValue(uint8_t(nAttacks <= 5 ? nAttacks : nAttacks - 5),
                                                uint8_t(m_nAttackRoundRow), nColumn);
        else if (nColumn > kLastLookupColumn)
            nPhase = 15;
    }

    const auto show = [this](uint8_t nSeq) {
        if (m_nCurrentSequence != nSeq)
            PostMessage(new CMessageSetSequence(nSeq, GetId(), GetId()));
    };
    const auto stance = [&] {
        if (m_nCurrentSequence != kSeqReady && m_nCurrentSequence != kSeqShoot && m_nCurrentSequence != kSeqSwing)
            show(kSeqReady);
    };
    switch (nPhase) {
    case 0:
        stance();
        return kActionInterruptible;
    case 6:
        if (!bRanged)
            show(kSeqSwing);
        return kActionInterruptible;
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        show(bRanged ? kSeqShoot : kSeqSwing);
        return kActionRunning;
    case 15:
        stance();
        m_nAttackRoundStep = -2;
        return kActionInterruptible;
    default:
        return kActionRunning;
    }
}
