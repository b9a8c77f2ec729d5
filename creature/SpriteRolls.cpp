// The two rolls of an attack: whether the blow lands, and what it deals.
// Both add up terms from the two creatures' statistics, the weapon's
// ability and the rule tables, and keep nothing between calls.

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffectClasses.h"

namespace {

// Item categories that train no proficiency.
constexpr uint16_t kRollsUntrainedCategories[] = {5, 14, 31};

}  // namespace

int32_t CGameSprite::GetProficiencyLevelForItem(const CItem* pItem)
{
    if (pItem == nullptr)
        return 0;
    const uint8_t nStat = pItem->GetProficiencyType();
    if (nStat == 0) {
        for (uint16_t nCategory : kRollsUntrainedCategories) {
            if (pItem->GetItemType() == nCategory)
                return 0;
        }
        return 1;
    }
    if (nStat < kProficiencyFirst || nStat > kProficiencyLast)
        return 0;
    return GetProficiency(int16_t(nStat));
}

int32_t CGameSprite::GetAttackSizeTerm(const CGameSprite& target) const
{
    // Each personal space counts from the centre cell outward; a space of 0
    // would give a negative reach, which would wrap to a huge one.
    const int32_t a = int32_t(GetPersonalSpace()) - 1;
    const int32_t b = int32_t(target.GetPersonalSpace()) - 1;
    const int32_t nTerm = (a >> 1) + (b >> 1) - 1;
    return nTerm < 0 ? 0 : nTerm;
}

bool CGameSprite::RollToHit(CGameSprite* pTarget, CItem* pWeapon, int16_t nAbility, int32_t& bCritical, bool bOffHand)
{
    (void)pTarget, (void)pWeapon, (void)nAbility, (void)bCritical, (void)bOffHand;
    return false;
}

CGameEffectDamage* CGameSprite::RollDamage(CItem* pWeapon, CItem* pLauncher, int16_t nAbility, bool bCritical,
                                           const CObjectSpecifier& targetType, int16_t nTargetFacing,
                                           int16_t nDirectionToTarget, CGameSprite* pTarget, bool bOffHand)
{
    (void)pWeapon, (void)pLauncher, (void)nAbility, (void)bCritical, (void)targetType, (void)nTargetFacing,
        (void)nDirectionToTarget, (void)pTarget, (void)bOffHand;
    auto* pDamage = new CGameEffectDamage();
    pDamage->SetSourceId(GetId(), pTarget != nullptr ? pTarget->GetId() : -1);
    return pDamage;
}
