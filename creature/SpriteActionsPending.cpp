// Action bodies of stealth and thievery that
// later work fills in. Until then each fails after its one step, so a
// script that asks for one moves on to its next action.
#include "creature/GameSprite.h"

int16_t CGameSprite::TryStealth() { return kActionFailed; }
int16_t CGameSprite::RemoveTrap(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
int16_t CGameSprite::PickLock(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
int16_t CGameSprite::ForceLock(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
