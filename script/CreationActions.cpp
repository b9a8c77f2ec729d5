#include "script/GameAIObject.h"

// Action bodies that act on creatures made, items moved and spells cast.

bool CGameAIObject::RunCreationAction(int16_t nId, int16_t& nResult)
{
    if (RunSpellAction(nId, nResult))
        return true;
    switch (nId) {
    case 7:
    case 228:
    case 231:
    case 246:
    case 323:
        nResult = CreateCreatureAction();
        return true;
    case 227:
    case 232:
    case 233:
    case 250:
    case 252:
    case 295:
        nResult = CreateCreatureNearAction(dynamic_cast<CGameAIObject*>(GetTargetObjectOfType(kTypeAIObject)));
        return true;
    case 238:
        nResult = CreateCreatureNearAction(nullptr);
        return true;
    case 82:
    case 256:
        nResult = CreateItemAction();
        return true;
    case 116:
    case 188:
    case 193:
    case 204:
        nResult = TakePartyItemAction();
        return true;
    case 220:
    case 226:
        nResult = TakePartyItemsByTableAction();
        return true;
    case 140:
        nResult = GiveCreatedItemAction(nullptr);
        return true;
    case 278:
        nResult = GiveCreatedItemAction(dynamic_cast<CGameAIObject*>(GetTargetObjectOfType(kTypeSprite)));
        return true;
    case 169:
        nResult = DestroyItemAction();
        return true;
    case 272:
        nResult = CreateVisualEffectAction();
        return true;
    case 273:
        nResult = CreateVisualEffectOnTargetAction(dynamic_cast<CGameAIObject*>(GetTargetObjectOfType(kTypeAIObject)));
        return true;
    case 362:
        nResult = RemoveStoreItemAction();
        return true;
    case 363:
        nResult = AddStoreItemAction();
        return true;
    default:
        return false;
    }
}
