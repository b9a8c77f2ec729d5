// The party's make-up on the wire: which creatures fill the six party-order
// slots and which wait to join. A client tells the host, the host tells
// every player.

#include <vector>

#include "app/OstrelMesoth.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "script/GameObject.h"

namespace {

using packet_access::OpenNetwork;
using packet_access::PutU32;

// One entry: the controlling player's id and the object's id on that
// player's machine; 0 and -1 for an empty slot or an unknown object.
void PutEntry(std::vector<uint8_t>& out, int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr) {
        PutU32(out, 0);
        PutU32(out, uint32_t(-1));
        return;
    }
    PutU32(out, uint32_t(pObject->GetControllingPlayer()));
    PutU32(out, uint32_t(pObject->GetRemoteObjectId()));
}

// 49 + 8 N bytes; the count is one byte, so at most 255 waiting entries go.
std::vector<uint8_t> MakeUp(CVisGame& game)
{
    std::vector<uint8_t> out;
    for (int32_t n = 0; n < CVisGame::kMaxPartySize; n++)
        PutEntry(out, game.GetPartyOrderId(n));
    CObjectList& waiting = game.GetJoinRequests();
    const int nCount = waiting.GetSize() < 255 ? waiting.GetSize() : 255;
    out.push_back(uint8_t(nCount));
    for (int i = 0; i < nCount; i++)
        PutEntry(out, int32_t(reinterpret_cast<intptr_t>(waiting[i])));
    return out;
}

CVisGame* SessionGame()
{
    if (OpenNetwork() == nullptr || g_pOstrelMesoth == nullptr)
        return nullptr;
    return g_pOstrelMesoth->GetObjectGame();
}

}  // namespace

uint8_t CMultiplayerMessages::SendPartyJoinRequest()
{
    CVisGame* pGame = SessionGame();
    if (pGame == nullptr)
        return 0;
    if (OpenNetwork()->IsHost())
        return SendPartyJoinAnnounce() ? 1 : 0;
    return SendRequest('p', 'R', MakeUp(*pGame)) ? 1 : 0;
}

bool CMultiplayerMessages::SendPartyJoinAnnounce()
{
    CVisGame* pGame = SessionGame();
    if (pGame == nullptr || !OpenNetwork()->IsHost())
        return false;
    SendSettings(CString());
    return SendCopy('p', 'A', MakeUp(*pGame));
}
