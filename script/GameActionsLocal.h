#pragma once

// What the game's action bodies share inside script/: the game, the message
// handler and the acting creature.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"
#include "script/GameAIObject.h"

namespace game_actions {

// The object as a creature, null for any other kind.
inline CGameSprite* AsSprite(CGameObject* pObject)
{
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSprite
               ? dynamic_cast<CGameSprite*>(pObject)
               : nullptr;
}

inline CGameSprite* ResolveSprite(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? AsSprite(pObject) : nullptr;
}

// Sums and products of script integers wrap as 32-bit values.
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

inline int32_t WrapMul(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) * uint32_t(b));
}

// The text upper-cased.
inline CString Upper(const CString& str)
{
    CString strUpper = str;
    strUpper.MakeUpper();
    return strUpper;
}

}  // namespace game_actions
