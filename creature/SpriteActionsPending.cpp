// Action bodies of stealth, equipment, thievery, doors and the party that
// later work fills in. Until then each fails after its one step, so a
// script that asks for one moves on to its next action.
#include "creature/GameSprite.h"

int16_t CGameSprite::StartModalState2() { return kActionFailed; }
int16_t CGameSprite::StartModalState4() { return kActionFailed; }
int16_t CGameSprite::StartModalState1() { return kActionFailed; }
int16_t CGameSprite::TryStealth() { return kActionFailed; }
int16_t CGameSprite::HoldStill() { return kActionFailed; }
int16_t CGameSprite::PickPocket(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
int16_t CGameSprite::RemoveTrap(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
int16_t CGameSprite::BerserkStep() { return kActionFailed; }
int16_t CGameSprite::UseDoorForSelection() { return kActionFailed; }
int16_t CGameSprite::PickLock(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
int16_t CGameSprite::SpendMemorizedSpellAction() { return kActionFailed; }
int16_t CGameSprite::ForceLock(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
int16_t CGameSprite::OpenStoreWith(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
int16_t CGameSprite::GiveItemsToParty() { return kActionFailed; }
int16_t CGameSprite::SwapSlotWithInventory() { return kActionFailed; }
int16_t CGameSprite::ReplaceWithCreature() { return kActionFailed; }
int16_t CGameSprite::TakeItemFromContainer() { return kActionFailed; }
int16_t CGameSprite::CopyAppearance(CGameObject* pTarget) { (void)pTarget; return kActionFailed; }
