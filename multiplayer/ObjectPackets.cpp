// The 'O' family: objects made, paired and deleted while a game runs on
// several machines. Every machine numbers its own objects; the others know
// one by (controlling player id, network id) through the game's remote-id
// map.
//
// Payloads (offsets within the packet, the 3-byte head first;
// little-endian):
//
//   code     size     offset: field
//   'O','A'  16 + m   3: u32 controlling player id; 7: u32 network id;
//                     11: u8 object type; 12: u32 data size m; 16: m bytes
//   'O','s'  11       3: u32 controlling player id; 7: u32 network id
//   'O','c'  19       3: u32 controlling player id; 7: u32 network id;
//                     11: u32 the sender's player id; 15: u32 its local id
//   'O','C'  any      3: the pair table of CRemoteIdMap::Marshal:
//                     u16 area entries a (at most 6), a x (u8 name length
//                     n, n name bytes, u32 area key, u16 first object
//                     number); u16 pairs p, p x (u32 controlling player id,
//                     u32 network id, u32 owner player id, u32 local id on
//                     the owner, u8 flag)
//   'O','D'  5 + 8k   3: u16 k; k x (u32 controlling player id, u32 network id)
//   'O','d'  11       3: u32 controlling player id; 7: u32 network id
//   'O','P'  3        no payload
//
// Type data of 'O','A' for a creature (type 0x31):
//   u8 c (0xFF: a copy of a known creature)
//   c = 0xFF: u32 network id, u32 controlling player id of the model;
//   else c bytes of resource name (at most 8)
//   u8 n (at most 8), n bytes of area name
//   u32 x, u32 y (pixels)
//   u8 allegiance
// For a container (type 0x11): u8 n, n bytes of area name, u16 points p,
// u16 items i, the 192-byte area record, p x u32 points, i x 20-byte item
// records (CGameContainer::ParseObjectAdd).
//
// Every length and count is checked against the packet before anything is
// made: a packet that does not hold what it announces is dropped whole,
// with a log line naming the player.

#include <SDL_log.h>

#include <cstring>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "resource/Res.h"

namespace {

using packet_access::OpenNetwork;
using packet_access::PutU32;

constexpr uint8_t kCopyKind = 0xFF;
constexpr uint32_t kAddHead = 13;  // controller, network id, type, data size
constexpr uint32_t kMaxName = 8;
constexpr uint8_t kFirstUnlisted = 16;  // allegiances from here stay out of the creature lists
constexpr uint8_t kSecondListAllegiance = 3;

// The creature's type data of 'O','A', read whole.
struct CCreatureAdd {
    bool m_bCopy = false;
    int32_t m_nModelNetworkId = 0;
    int32_t m_nModelController = 0;
    CResRef m_name;
    CResRef m_area;
    CPoint m_pos;
    uint8_t m_nAllegiance = 0;
};

CResRef NameOf(const uint8_t* p, uint32_t n)
{
    char szName[kMaxName + 1] = {};
    memcpy(szName, p, n);
    CResRef name;
    name = szName;
    return name;
}

bool ParseCreatureAdd(const uint8_t* p, uint32_t nSize, CCreatureAdd& add)
{
    uint64_t nAt = 0;
    if (nSize < 1)
        return false;
    const uint8_t c = p[nAt++];
    add.m_bCopy = c == kCopyKind;
    if (!add.m_bCopy && c > kMaxName)
        return false;
    const uint32_t nSource = add.m_bCopy ? 8 : c;
    if (nAt + nSource + 1 > nSize)
        return false;
    if (add.m_bCopy) {
        add.m_nModelNetworkId = int32_t(ReadLE32(p + nAt));
        add.m_nModelController = int32_t(ReadLE32(p + nAt + 4));
    } else {
        add.m_name = NameOf(p + nAt, c);
    }
    nAt += nSource;
    const uint8_t n = p[nAt++];
    if (n > kMaxName || nAt + n + 9 != nSize)
        return false;
    add.m_area = NameOf(p + nAt, n);
    nAt += n;
    add.m_pos = CPoint(int32_t(ReadLE32(p + nAt)), int32_t(ReadLE32(p + nAt + 4)));
    add.m_nAllegiance = p[nAt + 8];
    return true;
}

// A new creature from its resource, or from "DIALOGMO" when there is none
// of that name; null when neither builds.
CGameSprite* BuildFromResource(const CResRef& name)
{
    for (const char* pszName : {static_cast<const char*>(name.GetResRefStr()), "DIALOGMO"}) {
        CResHelper<RES_TYPE_CRE> res;
        CResRef resRef;
        resRef = pszName;
        res.SetResRef(resRef);
        if (res.Demand() == nullptr)
            continue;
        auto* pSprite = new CGameSprite(res.m_pRes->GetData(), res.m_pRes->GetSize(), pszName);
        if (pSprite->IsBuilt()) {
            pSprite->SetResRef(name);
            return pSprite;
        }
        delete pSprite;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

bool CMultiplayerMessages::SendObjectAdd(int32_t nId, CGameObject* pObject)
{
    // Other objects reach the players through their own messages.
    auto* pContainer = dynamic_cast<CGameContainer*>(pObject);
    if (pContainer == nullptr || pContainer->GetArea() == nullptr)
        return false;
    const std::vector<uint8_t> data = pContainer->MarshalObjectAdd(pContainer->GetArea()->GetResRef());
    return SendObjectAdd(nId, pObject->GetObjectType(), data.data(), uint32_t(data.size()));
}

bool CMultiplayerMessages::SendObjectAdd(int32_t nId, uint8_t nType, const uint8_t* pData, uint32_t nSize)
{
    CNetwork* pNetwork = OpenNetwork();
    CGameObject* pObject = nullptr;
    if (pNetwork == nullptr || m_bApplyingAdd != 0 || CObjectTable::GetObject(nId, pObject) != 0)
        return false;
    // The others drop an announcement of an object that its sender does
    // not control: none is sent.
    if (!pObject->IsLocallyControlled())
        return false;
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(pObject->GetControllingPlayer()));
    PutU32(payload, uint32_t(pObject->GetRemoteObjectId()));
    payload.push_back(nType);
    PutU32(payload, pData != nullptr ? nSize : 0);
    if (pData != nullptr)
        payload.insert(payload.end(), pData, pData + nSize);
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll | CNetwork::kSendReliable, 'O', 'A', payload);
}

bool CMultiplayerMessages::OnObjectAdd(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    const std::vector<uint8_t>& p = packet.m_payload;
    if (pNetwork == nullptr || pGame == nullptr || nSenderSlot == pNetwork->GetLocalPlayerSlot())
        return false;
    if (p.size() < kAddHead || p.size() - kAddHead != ReadLE32(&p[9])) {
        SDL_Log("Multiplayer: object addition of %zu bytes from player %d does not hold what it announces; "
                "dropped", p.size(), int(packet.m_nPlayerId));
        return false;
    }
    const int32_t nController = int32_t(ReadLE32(&p[0]));
    const int32_t nNetworkId = int32_t(ReadLE32(&p[4]));
    const uint8_t nType = p[8];
    if (nController != packet.m_nPlayerId) {
        SDL_Log("Multiplayer: player %d announced an object of player %d; dropped", int(packet.m_nPlayerId),
                int(nController));
        return false;
    }
    // The flag holds for the whole handler: whatever is made here is not
    // announced back.
    struct CFlag {
        uint8_t& m_b;
        explicit CFlag(uint8_t& b) : m_b(b) { m_b = 1; }
        ~CFlag() { m_b = 0; }
    } receiving(m_bApplyingAdd);
    int32_t nKnown;
    CRemoteIdMap& map = pGame->GetRemoteIdMap();
    if (map.Find(nController, nNetworkId, nKnown) || p.size() == kAddHead)
        return true;
    const uint8_t* pData = &p[kAddHead];
    const uint32_t nSize = uint32_t(p.size() - kAddHead);
    CGameObject* pMade = nullptr;
    if (nType == CGameObject::kTypeContainer)
        pMade = AddReceivedContainer(pData, nSize, packet.m_nPlayerId);
    else if (nType == CGameObject::kTypeSprite)
        pMade = AddReceivedCreature(pData, nSize, packet.m_nPlayerId);
    else
        return true;
    if (pMade == nullptr)
        return true;
    map.AddWithLocal(nController, nNetworkId, pMade->GetId());
    pMade->SetRemoteObjectId(nNetworkId);
    pMade->SetControllingPlayer(nController);
    return true;
}

CGameObject* CMultiplayerMessages::AddReceivedContainer(const uint8_t* pData, uint32_t nSize, int32_t nPlayerId)
{
    CContainerAddData data;
    if (!CGameContainer::ParseObjectAdd(pData, nSize, data)) {
        SDL_Log("Multiplayer: container data from player %d does not hold what it announces; dropped",
                int(nPlayerId));
        return nullptr;
    }
    CGameArea* pArea = Game()->GetLoadedArea(data.m_area);
    return pArea != nullptr ? pArea->AddContainer(data) : nullptr;
}

CGameObject* CMultiplayerMessages::AddReceivedCreature(const uint8_t* pData, uint32_t nSize, int32_t nPlayerId)
{
    CVisGame* pGame = Game();
    CCreatureAdd add;
    if (!ParseCreatureAdd(pData, nSize, add)) {
        SDL_Log("Multiplayer: creature data of %u bytes from player %d does not hold what it announces; dropped",
                unsigned(nSize), int(nPlayerId));
        return nullptr;
    }
    CGameArea* pArea = pGame->GetLoadedArea(add.m_area);
    if (pArea == nullptr || !CGameSprite::IsOnArea(pArea, add.m_pos))
        return nullptr;
    CGameSprite* pSprite = nullptr;
    if (add.m_bCopy) {
        int32_t nModel;
        CGameObject* pObject = nullptr;
        if (!pGame->GetRemoteIdMap().Find(add.m_nModelController, add.m_nModelNetworkId, nModel) ||
            CObjectTable::GetObject(nModel, pObject) != 0)
            return nullptr;
        auto* pModel = dynamic_cast<CGameSprite*>(pObject);
        if (pModel == nullptr || (pSprite = pModel->Clone(true, false)) == nullptr)
            return nullptr;
        pSprite->SetScriptName(CString("COPY"));
        pSprite->SetCopySource(nModel);
    } else if ((pSprite = BuildFromResource(add.m_name)) == nullptr) {
        return nullptr;
    }
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(add.m_pos);
    CPoint open = cell;
    pArea->GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, pSprite->GetTerrainTable(),
                                               pSprite->GetPersonalSpace(), -1);
    const CPoint pos(open.x * CAreaSearchMap::kCellWidth, open.y * CAreaSearchMap::kCellHeight);
    pSprite->SetEnemyAllyEverywhere(add.m_nAllegiance);
    if (add.m_nAllegiance < kFirstUnlisted) {
        if (add.m_nAllegiance == kSecondListAllegiance) {
            pGame->AddGlobalCreature2(pSprite->GetId());
            pSprite->ApplyReplacement();
        } else {
            pGame->AddGlobalCreature(pSprite->GetId());
        }
    }
    pSprite = pArea->AdoptActor(pSprite);
    if (pSprite != nullptr)
        pSprite->AddToArea(pArea, pos, 0, CGameArea::kListFront);
    return pSprite;
}

bool CMultiplayerMessages::SendObjectDelete(int32_t nId)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    if (pNetwork == nullptr || pGame == nullptr || m_bApplyingDelete != 0 || IsGameClearing(*pGame) ||
        packet_access::HostId(*pNetwork) == 0 || CObjectTable::GetObject(nId, pObject) != 0 ||
        !pObject->IsLocallyControlled())
        return false;
    if (pNetwork->IsHost())
        return DeleteRemoteObject(nId);
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(pObject->GetControllingPlayer()));
    PutU32(payload, uint32_t(pObject->GetRemoteObjectId()));
    return pNetwork->SendSpecialMessage(packet_access::HostId(*pNetwork), CNetwork::kSendReliable, 'O', 'd', payload);
}

// The host takes a deletion only from the player who controls the object.
bool CMultiplayerMessages::OnObjectDelete(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    CVisGame* pGame = Game();
    const std::vector<uint8_t>& p = packet.m_payload;
    if (OpenNetwork() == nullptr || pGame == nullptr)
        return false;
    if (p.size() != 8) {
        packet_access::LogDropped(packet);
        return false;
    }
    const int32_t nController = int32_t(ReadLE32(&p[0]));
    int32_t nLocalId;
    CGameObject* pObject = nullptr;
    if (!pGame->GetRemoteIdMap().Find(nController, int32_t(ReadLE32(&p[4])), nLocalId) ||
        CObjectTable::GetObject(nLocalId, pObject) != 0)
        return true;
    if (pObject->GetControllingPlayer() != packet.m_nPlayerId) {
        SDL_Log("Multiplayer: player %d deleted an object of player %d; dropped", int(packet.m_nPlayerId),
                int(pObject->GetControllingPlayer()));
        return false;
    }
    return DeleteRemoteObject(nLocalId);
}

bool CMultiplayerMessages::DeleteRemoteObject(int32_t nId)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    if (pNetwork == nullptr || !pNetwork->IsHost() || pGame == nullptr || IsGameClearing(*pGame) ||
        CObjectTable::GetObject(nId, pObject) != 0)
        return false;
    pGame->GetRemoteIdMap().QueueDelete(pObject->GetControllingPlayer(), pObject->GetRemoteObjectId());
    // Its own deletion is under way here.
    if (pObject->IsLocallyControlled())
        return true;
    DeleteReceived(*pObject);
    return true;
}

// An object goes because of a received packet: it is not reported back.
// One in an area leaves it by its own removal first (a creature takes its
// footprint and circle along, and may delete itself there); what is left
// goes from the table, its area letting go of it if the area built it.
void CMultiplayerMessages::DeleteReceived(CGameObject& object)
{
    m_bApplyingDelete = 1;
    const int32_t nId = object.GetId();
    if (object.GetArea() != nullptr)
        object.RemoveFromArea();
    CGameObject* pLeft = nullptr;
    if (CObjectTable::GetObject(nId, pLeft) == 0 && pLeft == &object)
        pLeft->RemoveAndDelete();
    m_bApplyingDelete = 0;
}

bool CMultiplayerMessages::IsGameClearing(const CVisGame& game)
{
    return game.IsTearingDown() || game.IsLoadingArea();
}

bool CMultiplayerMessages::SendObjectPurge()
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll | CNetwork::kSendReliable, 'O', 'P', {});
}

bool CMultiplayerMessages::OnObjectPurge(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    if (OpenNetwork() == nullptr || g_pMesoth->GetNetwork().IsHost() || !packet.m_payload.empty())
        return false;
    CObjectTable::Clean();
    return true;
}

bool CMultiplayerMessages::SendObjectIdSync(int32_t nPlayerId, int32_t nObjectId)
{
    CNetwork* pNetwork = OpenNetwork();
    CGameObject* pObject = nullptr;
    if (pNetwork == nullptr || !pNetwork->IsHost() || CObjectTable::GetObject(nObjectId, pObject) != 0 ||
        pObject == nullptr)
        return false;
    if (nPlayerId == pNetwork->GetLocalPlayerID())
        return SendObjectIdPair(nObjectId);
    if (nPlayerId == pObject->GetControllingPlayer())
        return false;
    // The others know an object by its controller and its id there; one
    // run here is known by this machine's own id.
    const bool bHere = pObject->IsLocallyControlled();
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(bHere ? pNetwork->GetLocalPlayerID() : pObject->GetControllingPlayer()));
    PutU32(payload, uint32_t(bHere ? nObjectId : pObject->GetRemoteObjectId()));
    pNetwork->SendSpecialMessage(nPlayerId, 0, 'O', 's', payload);
    return true;
}

bool CMultiplayerMessages::SendObjectIdPair(int32_t nObjectId)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    if (pNetwork == nullptr || pGame == nullptr || CObjectTable::GetObject(nObjectId, pObject) != 0 ||
        pObject == nullptr || pObject->IsLocallyControlled())
        return false;
    const int32_t nController = pObject->GetControllingPlayer();
    const int32_t nNetworkId = pObject->GetRemoteObjectId();
    if (pNetwork->IsHost())
        return pGame->GetRemoteIdMap().AddPair(nController, nNetworkId, pNetwork->GetLocalPlayerID(), nObjectId, 0);
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nController));
    PutU32(payload, uint32_t(nNetworkId));
    PutU32(payload, uint32_t(pNetwork->GetLocalPlayerID()));
    PutU32(payload, uint32_t(nObjectId));
    pNetwork->SendSpecialMessage(packet_access::HostId(*pNetwork), 0, 'O', 'c', payload);
    return true;
}

// Asked for a pairing: the object this machine keeps under that pair
// answers with its own; an unknown pair is skipped.
void CMultiplayerMessages::OnObjectIdSync(const CPacket& packet)
{
    CVisGame* pGame = Game();
    if (OpenNetwork() == nullptr || pGame == nullptr)
        return;
    if (packet.m_payload.size() != 8)
        return packet_access::LogDropped(packet);
    const int32_t nController = int32_t(ReadLE32(packet.m_payload.data()));
    const int32_t nNetworkId = int32_t(ReadLE32(packet.m_payload.data() + 4));
    int32_t nLocalId;
    if (pGame->GetRemoteIdMap().Find(nController, nNetworkId, nLocalId))
        SendObjectIdPair(nLocalId);
}

// The host records a client's pairing.
void CMultiplayerMessages::OnObjectIdPair(const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr || !pNetwork->IsHost())
        return;
    if (packet.m_payload.size() != 16)
        return packet_access::LogDropped(packet);
    const uint8_t* p = packet.m_payload.data();
    pGame->GetRemoteIdMap().AddPair(int32_t(ReadLE32(p)), int32_t(ReadLE32(p + 4)), packet.m_nPlayerId,
                                    int32_t(ReadLE32(p + 12)), 0);
}

void CMultiplayerMessages::OnObjectIdTable(const CPacket& packet)
{
    if (CVisGame* pGame = Game())
        pGame->GetRemoteIdMap().Unmarshal(packet.m_payload.data(), uint32_t(packet.m_payload.size()));
}

// The host's deletions: each pair known here whose object exists goes.
void CMultiplayerMessages::OnObjectDeleteTable(const CPacket& packet)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    std::vector<std::pair<int32_t, int32_t>> deletes;
    if (!CRemoteIdMap::UnmarshalDeleteList(packet.m_payload.data(), uint32_t(packet.m_payload.size()), deletes)) {
        SDL_Log("Multiplayer: the deletions from player %d do not fit their count; dropped",
                int(packet.m_nPlayerId));
        return;
    }
    for (const auto& [nController, nNetworkId] : deletes) {
        int32_t nLocalId;
        CGameObject* pObject = nullptr;
        if (pGame->GetRemoteIdMap().Find(nController, nNetworkId, nLocalId) &&
            CObjectTable::GetObject(nLocalId, pObject) == 0)
            DeleteReceived(*pObject);
    }
}
