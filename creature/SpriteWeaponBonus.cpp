// The weapons' and fighting style's share of the derived statistics.

#include "creature/GameSprite.h"

void CGameSprite::ApplyWeaponBonuses()
{
}

void CGameSprite::ApplyHandWeaponBonuses(CItem* /*pItem*/, bool /*bOffHand*/)
{
}

void CGameSprite::ApplySlowedAttacks()
{
}
