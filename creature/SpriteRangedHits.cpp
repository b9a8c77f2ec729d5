// What a ranged hit carries beside its damage, the attack sequences that
// arrive from elsewhere made to fit the weapon in hand, and how full the
// general inventory is.

#include <memory>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "projectile/ProjectileArea.h"
#include "script/SpellRelease.h"

namespace {

constexpr uint32_t kAbilityEffectCount = 0x1E;  // u16 in an item ability
constexpr uint8_t kSequenceAttack = 0;
constexpr uint8_t kSequenceNoWeapon = 7;
constexpr uint8_t kSequenceShoot = 8;
constexpr int kInventoryFirst = 18;
constexpr int kInventoryLast = 33;

// Where one effect of a hit goes. bFromList: the creature's own ranged hit
// effects, which ride the projectile whatever kind they name.
void HandOutHitEffect(CGameEffect* pEffectIn, CGameSprite& attacker, CProjectile* pProjectile, bool bFromList)
{
    std::unique_ptr<CGameEffect> pEffect(pEffectIn);
    switch (pEffect->GetTargetType()) {
    case 1:
        if (g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
                new CMessageAddEffect(pEffect.release(), attacker.GetId(), attacker.GetId()), false);
        return;
    case 9:
        pEffect->SetIgnoresResistance(true);
        [[fallthrough]];
    case 2:
        break;
    case 3: case 4: case 5: case 6: case 8: {
        spell_release::CHandOver how;
        how.m_pCaster = &attacker;
        spell_release::HandToGroup(pEffect.release(), how);
        return;
    }
    case 7:
        // Its group is picked by a target that a ranged hit does not name:
        // nobody gets it.
        return;
    default:
        if (!bFromList)
            return;
        break;
    }
    if (pProjectile != nullptr)
        pProjectile->AddEffect(pEffect.release());
}

}  // namespace

void CGameSprite::LoadProjectileEffects(CProjectile* pProjectile, const CItem* pItem, int16_t nAbility,
                                        const CPoint& ptTarget, int32_t nTargetId)
{
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(nAbility) : nullptr;
    if (pAbility == nullptr)
        return;
    const auto aim = [&](CGameEffect& effect) {
        effect.SetSourcePoint(GetPosition());
        effect.SetSourceId(GetId(), nTargetId);
        effect.SetTargetPoint(ptTarget.x, ptTarget.y);
    };
    const auto handOutAbility = [&](const CItem& item, int nIndex, const uint8_t* pFrom) {
        const int nEffects = ReadLE16(pFrom + kAbilityEffectCount);
        for (int i = 0; i < nEffects; i++) {
            CGameEffect* pEffect = item.CreateAbilityEffect(nIndex, i, this);
            if (pEffect == nullptr)
                continue;
            aim(*pEffect);
            HandOutHitEffect(pEffect, *this, pProjectile, false);
        }
    };
    int32_t nLauncherSlot = 0;
    const CItem* pLauncher = GetLauncher(pAbility, nLauncherSlot);
    const uint8_t* pLauncherAbility = pLauncher != nullptr ? pLauncher->GetAbility(0) : nullptr;

    handOutAbility(*pItem, nAbility, pAbility);
    if (pLauncherAbility != nullptr)
        handOutAbility(*pLauncher, 0, pLauncherAbility);
    for (const CEffectCopy& own : GetActiveStats().m_effects249) {
        if (own.get() == nullptr)
            continue;
        CGameEffect* pCopy = own->Copy();
        if (pCopy == nullptr)
            continue;
        aim(*pCopy);
        HandOutHitEffect(pCopy, *this, pProjectile, true);
    }
}

void CGameSprite::FitAttackSequence(uint8_t& nSequence) const
{
    if (nSequence != kSequenceShoot && nSequence != kSequenceAttack)
        return;
    const uint8_t nSlot = m_equipment.m_selectedWeapon;
    const CItem* pItem = nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(m_equipment.m_selectedWeaponAbility) : nullptr;
    if (pAbility == nullptr)
        nSequence = kSequenceNoWeapon;
    else if (nSequence == kSequenceShoot && pAbility[0] != kAbilityRanged)
        nSequence = kSequenceAttack;
    else if (nSequence == kSequenceAttack && pAbility[0] == kAbilityRanged)
        nSequence = kSequenceShoot;
}

void CGameSprite::GetInventorySlotUsage(int32_t& nUsed, int32_t& nTotal) const
{
    nTotal = kInventoryLast - kInventoryFirst + 1;
    nUsed = 0;
    for (int nSlot = kInventoryFirst; nSlot <= kInventoryLast; nSlot++)
        nUsed += m_equipment.m_items[nSlot] != nullptr ? 1 : 0;
}
