// Effects handed to the objects of an area.

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"

namespace {

// A party member or one of its companions; in a session only those run
// here count, the others' machines pass them over themselves.
bool IsPartyOrCompanion(const CVisGame& game, const CGameObject& object)
{
    if (game.GetPartySlot(object.GetId()) == -1 && !game.IsFamiliar(object.GetId()))
        return false;
    return !g_pOstrelMesoth->GetNetwork().IsSessionOpen() || object.IsLocallyControlled();
}

}  // namespace

void CGameArea::ApplyEffectToAll(const CGameEffect& effect, bool bNotParty, bool bBySpecific, uint8_t nSpecific,
                                 const CGameObject* pExcept)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    const CObjectIdList& list = GetLiveList(kListFront);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(int32_t(list.GetNext(pos)), pObject) != 0 || pObject == pExcept)
            continue;
        if (bNotParty && pGame != nullptr && IsPartyOrCompanion(*pGame, *pObject))
            continue;
        if (bBySpecific && pObject->GetAIType().GetSpecific() != nSpecific)
            continue;
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
            new CMessageAddEffect(effect.Copy(), pObject->GetId(), pObject->GetId()), false);
    }
}
