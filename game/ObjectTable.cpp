#include "game/ObjectTable.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "script/GameObject.h"

namespace {

constexpr int16_t kFreeSerial = -1;

// One slot: the occupant's serial (-1 when free) and the occupant, or, in a
// free slot, the next free slot (-1 at the end of the free list).
struct CObjectSlot {
    int16_t m_nSerial = kFreeSerial;  // serial of the occupant; -1 free
    int16_t m_nNextFree = -1;         // free list link, newest freed first
    CGameObject* m_pObject = nullptr; // the occupant; owned only for emptying
};

// The whole table is one static block: lookups are a bounds test and one
// array access.
CObjectSlot s_slots[CObjectTable::kCapacity];
int16_t s_nFreeHead = -1;      // most recently freed slot, -1 none
uint16_t s_nNextSerial = 0;    // serial of the next addition, 0..32767
int16_t s_nHighestSlot = -1;   // highest slot taken since the last emptying
// Set when the serials ran past 32767 and started again at 0: from then on
// every serial counts as handed out until the next emptying, and only the
// slot's own serial tells a stale id.
bool s_bSerialWrapped = false;

CRemoteIdMap* GameRemoteIds()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? &pGame->GetRemoteIdMap() : nullptr;
}

bool IsSessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

}  // namespace

CObjectTable::CObjectTable()
{
    s_nHighestSlot = -1;
    s_nNextSerial = 0;
    s_nFreeHead = -1;
    s_bSerialWrapped = false;
}

CObjectTable::~CObjectTable()
{
    for (; s_nHighestSlot >= 0; s_nHighestSlot--) {
        CObjectSlot& slot = s_slots[s_nHighestSlot];
        CGameObject* pObject = slot.m_nSerial != kFreeSerial ? slot.m_pObject : nullptr;
        slot = CObjectSlot();
        delete pObject;
    }
}

uint8_t CObjectTable::CheckId(int32_t nId, int16_t& nIndex)
{
    if (nId == -1)
        return 3;
    int16_t nSerial;
    SplitId(nId, nIndex, nSerial);
    if (nIndex > s_nHighestSlot || nSerial < 0)
        return 3;
    if (!s_bSerialWrapped && nSerial >= int16_t(s_nNextSerial))
        return 3;
    return s_slots[nIndex].m_nSerial != nSerial ? 2 : 0;
}

uint8_t CObjectTable::GetObject(int32_t nId, CGameObject*& pObject)
{
    pObject = nullptr;
    int16_t nIndex;
    uint8_t nResult = CheckId(nId, nIndex);
    if (nResult == 0)
        pObject = s_slots[nIndex].m_pObject;
    return nResult;
}

int32_t CObjectTable::Add(int32_t& nId, CGameObject* pObject)
{
    int16_t nIndex;
    if (s_nFreeHead != -1) {
        nIndex = s_nFreeHead;
        s_nFreeHead = s_slots[nIndex].m_nNextFree;
    } else if (s_nHighestSlot + 1 < kCapacity) {
        nIndex = ++s_nHighestSlot;
    } else {
        SDL_Log("Object table: all %d slots are taken; the object is not registered", int(kCapacity));
        nId = -1;
        return -1;
    }
    int16_t nSerial = int16_t(s_nNextSerial);
    nId = MakeId(nIndex, nSerial);
    s_slots[nIndex] = {nSerial, -1, pObject};
    if (++s_nNextSerial > 0x7FFF) {
        s_nNextSerial = 0;
        s_bSerialWrapped = true;
    }
    CObjectSpecifier typeAI = pObject->GetAIType();
    typeAI.SetInstance(nId);
    pObject->SetAIType(typeAI, 0);
    if (IsSessionOpen())
        Announce(nId, pObject);
    return 0;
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
        uint32_t nSerial = uint16_t(s_nNextSerial - 1) & 0x7FFF;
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

uint8_t CObjectTable::Delete(int32_t nId)
{
    int16_t nIndex;
    uint8_t nResult = CheckId(nId, nIndex);
    if (nResult != 0)
        return nResult;
    if (IsSessionOpen() && g_pOstrelMesoth != nullptr &&
        !g_pOstrelMesoth->GetMultiplayerMessages().IsApplyingObjectDelete())
        g_pOstrelMesoth->GetMultiplayerMessages().SendObjectDelete(nId);
    s_slots[nIndex] = {kFreeSerial, s_nFreeHead, nullptr};
    s_nFreeHead = nIndex;
    if (CRemoteIdMap* pRemoteIds = GameRemoteIds())
        pRemoteIds->RemoveLocalId(nId);
    return 0;
}

uint8_t CObjectTable::ReplaceObject(int32_t nId, CGameObject* pObject)
{
    int16_t nIndex;
    uint8_t nResult = CheckId(nId, nIndex);
    if (nResult != 0)
        return nResult;
    delete s_slots[nIndex].m_pObject;
    s_slots[nIndex].m_pObject = pObject;
    CObjectSpecifier typeAI = pObject->GetAIType();
    typeAI.SetInstance(nId);
    pObject->SetAIType(typeAI, 0);
    return 0;
}

void CObjectTable::Clean()
{
    for (; s_nHighestSlot >= 0; s_nHighestSlot--) {
        CObjectSlot& slot = s_slots[s_nHighestSlot];
        CGameObject* pObject = slot.m_nSerial != kFreeSerial ? slot.m_pObject : nullptr;
        slot = CObjectSlot();
        delete pObject;
    }
    s_nFreeHead = -1;
    s_nNextSerial = 0;
    s_bSerialWrapped = false;
    if (CRemoteIdMap* pRemoteIds = GameRemoteIds())
        pRemoteIds->RemoveAll();
}

int32_t CObjectTable::FindIdBySerial(int16_t nSerial)
{
    for (int16_t nIndex = s_nHighestSlot; nIndex >= 0; nIndex--) {
        if (s_slots[nIndex].m_nSerial == nSerial && nSerial != kFreeSerial)
            return MakeId(nIndex, nSerial);
    }
    return -1;
}

uint16_t CObjectTable::GetNextSerial()
{
    return s_nNextSerial;
}
