#include "game/ObjectTable.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "area/GameArea.h"
#include "multiplayer/MultiplayerMessages.h"
#include "script/GameObject.h"

namespace {

CRemoteIdMap* GameRemoteIds()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? &pGame->GetRemoteIdMap() : nullptr;
}

}  // namespace

CObjectTable::CSlot CObjectTable::s_slots[CObjectTable::kCapacity + 1];
CObjectTable::CState CObjectTable::s_state;

CObjectTable::CObjectTable()
{
    s_state.m_nHighestSlot = -1;
    s_state.m_nNextSerial = 0;
    s_state.m_nFreeTop = -1;
    s_state.m_nFreeCount = 0;
    s_state.m_bSerialWrapped = false;
}

CObjectTable::~CObjectTable()
{
    DeleteAll();
}

void CObjectTable::DeleteAll()
{
    for (; s_state.m_nHighestSlot >= 0; s_state.m_nHighestSlot--) {
        CSlot& slot = s_slots[s_state.m_nHighestSlot];
        CGameObject* pObject = slot.m_nSerial != kFreeSerial ? slot.m_pObject : nullptr;
        slot = CSlot();
        // A purge leaves the areas loaded: the area that built the object
        // lets it go first, or it would free it a second time.
        if (pObject != nullptr && pObject->GetOwnerArea() != nullptr)
            pObject->GetOwnerArea()->ReleaseObject(pObject);
        delete pObject;
    }
    s_state.m_nFreeTop = -1;
    s_state.m_nFreeCount = 0;
}

int32_t CObjectTable::RefuseFull(int32_t& nId)
{
    SDL_Log("Object table: all %d slots are taken; the object is not registered", int(kCapacity));
    nId = -1;
    return -1;
}

// The session's book-keeping of a new object: under whose key the other
// players know it, and the announcement of a container.
void CObjectTable::Announce(int32_t nId, CGameObject* pObject)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    CRemoteIdMap& remoteIds = pGame->GetRemoteIdMap();
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    int32_t nPlayer;
    bool bOwnObject = false;
    if (pGame->IsLoadingArea()) {
        nPlayer = pGame->GetLoadingAreaKey();
        uint32_t nSerial = uint16_t(s_state.m_nNextSerial - 1) & 0x7FFF;
        if (nSerial < uint32_t(pGame->GetLoadingAreaFirstSerial()))
            pGame->SetLoadingAreaFirstSerial(int32_t(nSerial));
    } else if (pGame->IsLoadingGame()) {
        nPlayer = 0;
    } else if (!messages.IsApplyingObjectAdd()) {
        nPlayer = g_pMesoth->GetNetwork().GetLocalPlayerID();
        bOwnObject = true;
    } else {
        return;
    }
    remoteIds.AddWithLocal(nPlayer, nId, nId);
    pObject->SetControllingPlayer(nPlayer);
    pObject->SetRemoteObjectId(nId);
    // Other players learn of a new container from its record; every other
    // object reaches them through its own messages.
    if (bOwnObject && pObject->GetObjectType() == CGameObject::kTypeContainer)
        messages.SendObjectAdd(nId, pObject);
}

// Other players drop the object too, unless their own deletion is what is
// being applied here; then the slot is freed and the object's remote ids go.
void CObjectTable::DeleteInGame(int32_t nId, int32_t nIndex)
{
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    if (IsSessionOpen() && !messages.IsApplyingObjectDelete())
        messages.SendObjectDelete(nId);
    FreeSlot(nIndex);
    if (CRemoteIdMap* pRemoteIds = GameRemoteIds())
        pRemoteIds->RemoveLocalId(nId);
}

uint8_t CObjectTable::ReplaceObject(int32_t nId, CGameObject* pObject)
{
    int16_t nIndex;
    uint8_t nResult = CheckId(nId, nIndex);
    if (nResult != 0)
        return nResult;
    delete s_slots[nIndex].m_pObject;
    s_slots[nIndex].m_pObject = pObject;
    pObject->SetId(nId);
    return 0;
}

void CObjectTable::Clean()
{
    for (; s_state.m_nHighestSlot >= 0; s_state.m_nHighestSlot--) {
        CSlot& slot = s_slots[s_state.m_nHighestSlot];
        CGameObject* pObject = slot.m_nSerial != kFreeSerial ? slot.m_pObject : nullptr;
        slot = CSlot();
        // A purge leaves the areas loaded: the area that built the object
        // lets it go first, or it would free it a second time.
        if (pObject != nullptr && pObject->GetOwnerArea() != nullptr)
            pObject->GetOwnerArea()->ReleaseObject(pObject);
        delete pObject;
    }
    s_state.m_nFreeTop = -1;
    s_state.m_nFreeCount = 0;
    s_state.m_nNextSerial = 0;
    s_state.m_bSerialWrapped = false;
    if (CRemoteIdMap* pRemoteIds = GameRemoteIds())
        pRemoteIds->RemoveAll();
}

int32_t CObjectTable::FindIdBySerial(int16_t nSerial)
{
    for (int32_t nIndex = s_state.m_nHighestSlot; nIndex >= 0; nIndex--) {
        if (s_slots[nIndex].m_nSerial == nSerial && nSerial != kFreeSerial)
            return MakeId(int16_t(nIndex), nSerial);
    }
    return -1;
}

std::vector<int32_t> CObjectTable::GetIdsInArea(const CGameArea* pArea)
{
    std::vector<int32_t> ids;
    for (int32_t nIndex = 0; nIndex <= s_state.m_nHighestSlot; nIndex++) {
        const CSlot& slot = s_slots[nIndex];
        if (slot.m_nSerial != kFreeSerial && slot.m_pObject != nullptr && slot.m_pObject->GetArea() == pArea)
            ids.push_back(MakeId(int16_t(nIndex), int16_t(slot.m_nSerial)));
    }
    return ids;
}

uint16_t CObjectTable::GetNextSerial()
{
    return uint16_t(s_state.m_nNextSerial);
}
