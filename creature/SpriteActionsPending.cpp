// Action bodies of stealth and thievery that
// later work fills in. Until then each fails after its one step, so a
// script that asks for one moves on to its next action.
#include "creature/GameSprite.h"

int16_t CGameSprite::PickPocket(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
