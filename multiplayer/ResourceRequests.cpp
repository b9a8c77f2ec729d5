// Resources fetched from the host: a client that needs an area (or the
// game or world map) the host holds asks with 'R','D' and takes the bytes
// of the 'R','R' answer as the resource's data.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "app/Mesoth.h"
#include "foundation/ByteOrder.h"
#include "multiplayer/GamePayloads.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "resource/Res.h"

namespace {

constexpr int32_t kResTypeArea = 1010;
constexpr int32_t kResTypeGame = 1013;
constexpr int32_t kResTypeWorldMap = 1015;
constexpr uint32_t kMaxName = 8;
constexpr uint32_t kSilentHostLimit = 4 * CMultiplayerMessages::kResendInterval;

// The client's session and its host's player id; null on the host and
// outside a session.
CNetwork* ClientSession(int32_t& nHostId)
{
    if (g_pMesoth == nullptr)
        return nullptr;
    CNetwork& network = g_pMesoth->GetNetwork();
    if (!network.IsSessionOpen() || network.IsHost() || network.GetHostPlayerSlot() < 0)
        return nullptr;
    nHostId = network.GetPlayerID(network.GetHostPlayerSlot());
    return &network;
}

}  // namespace

bool CMultiplayerMessages::RequestResource(const CString& strName, int32_t nType, bool bSend, bool bWait, bool bLast)
{
    (void)bLast;
    int32_t nHostId = 0;
    CNetwork* pNetwork = ClientSession(nHostId);
    if (pNetwork == nullptr || strName.GetLength() == 0 || uint32_t(strName.GetLength()) > kMaxName)
        return false;
    if (bSend) {
        CPayload payload = game_payloads::WriteU32(uint32_t(nType));
        payload.insert(payload.end(), static_cast<const char*>(strName),
                       static_cast<const char*>(strName) + strName.GetLength());
        if (!pNetwork->SendSpecialMessage(nHostId, 0, 'R', 'D', payload))
            return false;
    }
    if (!bWait)
        return true;
    // Other players' requests are served meanwhile; the host leaving ends
    // the session for this client as surely as a closed one, and so does a
    // host that stays silent for four resend intervals: the wait never
    // hangs the game.
    CPacket answer;
    uint32_t nStart = GetWaitTicks();
    while (pNetwork->IsSessionOpen() && pNetwork->FindPlayerSlot(nHostId, false) >= 0) {
        if (pNetwork->GetPacketQueue().Fetch(nHostId, 'R', 'R', answer))
            return StoreResourceAnswer(answer);
        PollBlockingMessages();
        if (GetWaitTicks() - nStart >= kSilentHostLimit) {
            SDL_Log("Session: the host did not send %s", static_cast<const char*>(strName));
            return false;
        }
    }
    return false;
}

bool CMultiplayerMessages::StoreResourceAnswer(const CPacket& packet)
{
    const std::vector<uint8_t>& p = packet.m_payload;
    if (p.size() < 5 || p[4] == 0 || p[4] > kMaxName || p.size() < 5u + p[4]) {
        SDL_Log("Session: a resource answer that does not fit its layout was dropped");
        return false;
    }
    size_t nData = p.size() - 5 - p[4];
    if (nData == 0)
        return false;  // the host has no such resource
    uint8_t name[kMaxName] = {};
    std::memcpy(name, &p[5], p[4]);
    CResRef resRef;
    resRef.SetResRef(name);
    CRes* pRes = GetResObject(resRef, int32_t(ReadLE32(p.data())), true);
    if (pRes == nullptr)
        return false;
    pRes->SetData(const_cast<uint8_t*>(&p[5 + p[4]]), uint32_t(nData), 0, true);
    return true;
}

bool CMultiplayerMessages::OnResourceRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    const std::vector<uint8_t>& p = packet.m_payload;
    if (!network.IsHost() || p.size() < 5 || p.size() > 4 + kMaxName)
        return false;
    int32_t nType = int32_t(ReadLE32(p.data()));
    if (nType != kResTypeArea && nType != kResTypeGame && nType != kResTypeWorldMap)
        return false;
    uint8_t name[kMaxName] = {};
    std::memcpy(name, &p[4], p.size() - 4);
    CResRef resRef;
    resRef.SetResRef(name);
    CPayload answer = game_payloads::WriteU32(uint32_t(nType));
    answer.push_back(uint8_t(p.size() - 4));
    answer.insert(answer.end(), &p[4], &p[4] + (p.size() - 4));
    CRes* pRes = GetResObject(resRef, nType, false);
    if (CRes::Demand(pRes) != nullptr)
        answer.insert(answer.end(), pRes->GetData(), pRes->GetData() + pRes->GetSize());
    return network.SendSpecialMessage(network.GetPlayerID(nSenderSlot), 0, 'R', 'R', answer);
}
