// Resource transfers of a session: a client never reads the game's changing
// state from its own disk; it asks the host for the resource and keeps the
// answer as that resource's data.
//
//   'R','D'  0 u32 resource type
//            4 the name's characters, 1 to 8, up to the end
//            (type 1011, whatever the name: the talk-table overrides)
//   'R','R'  0 u8 name length n (at most 8)
//            1 n bytes of name
//          1+n u32 resource type
//          5+n u32 data size m
//          9+n m bytes of data; for type 1011 the host's override file
//              built afresh, followed by 8 zero bytes

#include <SDL_log.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"
#include "resource/Res.h"
#include "resource/TlkTable.h"

namespace {

using packet_access::HostId;
using packet_access::PutU32;

CNetwork* OpenSessionNetwork()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

// The name's characters: up to the first zero, at most 8.
size_t NameLength(const CResRef& name)
{
    const uint8_t* p = name.GetBytes();
    size_t n = 0;
    while (n < 8 && p[n] != 0)
        n++;
    return n;
}

bool IsServedType(uint32_t nType)
{
    return nType == RES_TYPE_DLG || nType == RES_TYPE_ARE || nType == RES_TYPE_GAM || nType == RES_TYPE_STO || nType == RES_TYPE_WMP;
}

// The demanded data of a resource; empty when there is none.
std::vector<uint8_t> ResourceData(const CResRef& name, uint32_t nType)
{
    CRes* pRes = GetResObject(name, int32_t(nType), false);
    const auto* pData = static_cast<const uint8_t*>(CRes::Demand(pRes));
    return pData != nullptr ? std::vector<uint8_t>(pData, pData + pRes->GetSize()) : std::vector<uint8_t>();
}

// The host's talk-table overrides as one file, built afresh, and 8 zero
// bytes after it.
std::vector<uint8_t> TalkTableOverrides()
{
    std::vector<uint8_t> data;
    if (g_pOstrelMesoth != nullptr) {
        CTlkOverride& overrides = g_pOstrelMesoth->GetTlkTable().m_override;
        overrides.BuildOverrideFile();
        data.resize(size_t(std::max(overrides.GetFileSize(), 0)));
        data.resize(size_t(overrides.CopyFile(data.data(), int32_t(data.size()))));
    }
    data.insert(data.end(), 8, 0);
    return data;
}

}  // namespace

bool CMultiplayerMessages::RequestResource(const CResRef& name, uint32_t nType, bool bSend, bool bWait,
                                           bool bMarkOverride)
{
    CNetwork* pNetwork = OpenSessionNetwork();
    if (pNetwork == nullptr || pNetwork->IsHost())
        return false;
    int32_t nHost = HostId(*pNetwork);
    if (nHost == 0)
        return false;
    // The host answers no request that names nothing: waiting for one would
    // never end.
    if (NameLength(name) == 0) {
        SDL_Log("Multiplayer: a resource of type %u with no name cannot be asked for", unsigned(nType));
        return false;
    }
    if (bSend) {
        size_t nName = NameLength(name);
        std::vector<uint8_t> payload(4 + nName);
        WriteLE32(payload.data(), nType);
        memcpy(payload.data() + 4, name.GetBytes(), nName);
        if (!pNetwork->SendSpecialMessage(nHost, CNetwork::kSendReliable, 'R', 'D', payload))
            return false;
        CResRef asked = name;
        m_pendingResources.push_back({asked.MakeUpper(), nType});
    }
    if (!bWait)
        return true;
    // A host that stays connected but never answers is given up on after
    // the client time-out, as one that leaves.
    const uint32_t nLimit = uint32_t(GetClientTimeout()) * 1000u;
    const uint32_t nStart = WaitTicks();
    CPacket answer;
    if (!WaitForMessage(nHost, 'R', 'R', answer, [&] { return WaitTicks() - nStart < nLimit; })) {
        SDL_Log("Multiplayer: resource %.8s of type %u did not come from the host; given up",
                reinterpret_cast<const char*>(name.GetBytes()), unsigned(nType));
        // No answer will come from this host.
        m_pendingResources.clear();
        return false;
    }
    return OnResourceData(answer, bMarkOverride);
}

bool CMultiplayerMessages::OnResourceRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenSessionNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    const std::vector<uint8_t>& in = packet.m_payload;
    if (in.size() < 5) {
        SDL_Log("Multiplayer: a resource request of %u bytes names no resource; dropped", unsigned(in.size()));
        return false;
    }
    uint32_t nType = ReadLE32(in.data());
    uint8_t bytes[8] = {};
    std::memcpy(bytes, in.data() + 4, in.size() - 4 < 8 ? in.size() - 4 : 8);
    CResRef name;
    name.CopyResRef(bytes);
    if (!IsServedType(nType)) {
        SDL_Log("Multiplayer: resource %.8s of type %u is not served; request dropped",
                reinterpret_cast<const char*>(bytes), unsigned(nType));
        return false;
    }
    if (nType == RES_TYPE_STO) {
        if (CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr)
            pGame->AcquireStore(name, true);
    }
    std::vector<uint8_t> data = nType == RES_TYPE_DLG ? TalkTableOverrides() : ResourceData(name, nType);
    size_t nLength = NameLength(name);
    std::vector<uint8_t> out;
    out.reserve(9 + nLength + data.size());
    out.push_back(uint8_t(nLength));
    out.insert(out.end(), bytes, bytes + nLength);
    PutU32(out, nType);
    PutU32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return pNetwork->SendSpecialMessage(pNetwork->GetPlayerID(nSenderSlot), CNetwork::kSendReliable, 'R', 'R', out);
}

bool CMultiplayerMessages::OnResourceData(const CPacket& packet, bool bMarkOverride)
{
    CNetwork* pNetwork = OpenSessionNetwork();
    const std::vector<uint8_t>& in = packet.m_payload;
    size_t nLength = in.empty() ? 0 : in[0];
    bool bFits = !in.empty() && nLength >= 1 && nLength <= 8 && in.size() >= 9 + nLength &&
                 in.size() - 9 - nLength == ReadLE32(in.data() + 5 + nLength);
    if (pNetwork == nullptr || pNetwork->IsHost() || !bFits || in.size() == 9 + nLength) {
        SDL_Log("Multiplayer: a resource answer of %u bytes brings no resource; dropped", unsigned(in.size()));
        return false;
    }
    uint8_t bytes[8] = {};
    std::memcpy(bytes, in.data() + 1, nLength);
    CResRef name;
    name.SetResRef(bytes);
    uint32_t nType = ReadLE32(in.data() + 1 + nLength);
    // Only what this machine asked for may enter its resource cache: a
    // peer must not replace a script or a table by answering unasked.
    auto pending = std::find_if(m_pendingResources.begin(), m_pendingResources.end(),
                                [&](const CPendingResource& asked) { return asked.m_name == name && asked.m_nType == nType; });
    if (pending == m_pendingResources.end()) {
        SDL_Log("Multiplayer: player %d sent resource %.8s of type %u, which was not asked for; dropped",
                int(packet.m_nPlayerId), reinterpret_cast<const char*>(bytes), unsigned(nType));
        return false;
    }
    m_pendingResources.erase(pending);
    CRes* pRes = GetResObject(name, int32_t(nType), true);
    if (pRes == nullptr)
        return false;
    pRes->SetData(const_cast<uint8_t*>(in.data() + 9 + nLength), uint32_t(in.size() - 9 - nLength),
                  bMarkOverride ? 0 : -1, true);
    return true;
}

// Nothing in the game sends a copy; a client could otherwise replace the
// host's scripts, menus, tables or shaders. Only the types that travel
// between players are taken, and the override id stays as it is.
bool CMultiplayerMessages::OnResourceCopy(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenSessionNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    CString strPlayer;
    pNetwork->GetPlayerNameOfSlot(nSenderSlot, strPlayer);
    const std::vector<uint8_t>& in = packet.m_payload;
    const size_t nLength = in.empty() ? 0 : in[0];
    if (nLength < 1 || nLength > 8 || in.size() < 9 + nLength ||
        in.size() - 9 - nLength != ReadLE32(in.data() + 5 + nLength)) {
        SDL_Log("Multiplayer: a resource copy of %u bytes from player %s does not fit; dropped",
                unsigned(in.size()), static_cast<const char*>(strPlayer));
        return false;
    }
    uint8_t bytes[8] = {};
    std::memcpy(bytes, in.data() + 1, nLength);
    const uint32_t nType = ReadLE32(in.data() + 1 + nLength);
    if (nType != RES_TYPE_ARE && nType != RES_TYPE_GAM && nType != RES_TYPE_STO && nType != RES_TYPE_WMP) {
        SDL_Log("Multiplayer: player %s sent a copy of resource %.8s of type %u, which is not taken; dropped",
                static_cast<const char*>(strPlayer), reinterpret_cast<const char*>(bytes), unsigned(nType));
        return false;
    }
    CResRef name;
    name.SetResRef(bytes);
    CRes* pRes = GetResObject(name, int32_t(nType), true);
    if (pRes == nullptr)
        return false;
    pRes->SetData(const_cast<uint8_t*>(in.data() + 9 + nLength), uint32_t(in.size() - 9 - nLength), -1, true);
    return true;
}

int32_t CMultiplayerMessages::ServeResourceRequests()
{
    CNetwork* pNetwork = OpenSessionNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return 0;
    int32_t nServed = 0;
    int32_t nSenderSlot = -1;
    CPacket packet;
    while (FetchMessageFromAnyPlayer('R', 'D', nSenderSlot, packet)) {
        OnResourceRequest(nSenderSlot, packet);
        nServed++;
    }
    return nServed;
}
