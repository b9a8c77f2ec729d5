#include "multiplayer/dpwrapper/DPWrapper.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <thread>

#include "foundation/ByteOrder.h"
#include "multiplayer/dpwrapper/DPTransport.h"
#include "multiplayer/dpwrapper/DPTransportDirect.h"
#include "multiplayer/dpwrapper/DPTransportXmpp.h"
#include "resource/ResourceSql.h"

namespace {

// A text of a block, never read beyond its 64 bytes.
void CopyText(char* pszOut, uint32_t nOutSize, const uint8_t* pText)
{
    size_t n = strnlen(reinterpret_cast<const char*>(pText), DPWrapper::kTextSize);
    if (n > nOutSize - 1)
        n = nOutSize - 1;
    memcpy(pszOut, pText, n);
    pszOut[n] = '\0';
}

void CopyName(char* pszOut, uint32_t nOutSize, const char* pszName)
{
    size_t n = pszName != nullptr ? strnlen(pszName, nOutSize - 1) : 0;
    memcpy(pszOut, pszName, n);
    pszOut[n] = '\0';
}

// The payload that a control type needs.
uint32_t ControlPayloadSize(uint16_t nType)
{
    switch (nType) {
    case DPWrapper::kMetadata: case DPWrapper::kJoinRequest: case DPWrapper::kPlayerRecord:
    case DPWrapper::kPlayerUpdate:
        return DPWrapper::kBlockSize;
    case DPWrapper::kPlayerId: case DPWrapper::kAccepted:
        return 4;
    default:
        return 0;
    }
}

uint64_t NoClock()
{
    return SDL_GetTicks64();
}

}  // namespace

DPWrapper::DPWrapper()
    : m_clock(&NoClock), m_timeoutSeconds([] { return 200u; })
{
    SDL_Log("Creating DPWrapper");
}

DPWrapper::~DPWrapper()
{
    SDL_Log("Deallocating dpwrapper");
    DropTransport();
    m_players.clear();
    m_received.clear();
}

void DPWrapper::SetJoinClock(std::function<uint64_t()> clock, std::function<uint32_t()> timeoutSeconds)
{
    m_clock = std::move(clock);
    m_timeoutSeconds = std::move(timeoutSeconds);
}

void DPWrapper::SetTransport(std::unique_ptr<DPTransport> pTransport)
{
    DropTransport();
    m_pTransport = std::move(pTransport);
}

void DPWrapper::EnterSession(bool bHosting, uint32_t nLocalId)
{
    m_players.clear();
    m_received.clear();
    m_bHosting = bHosting;
    m_nState = bHosting ? STATE_IDLE : STATE_ACCEPTED;
    m_nAssignedId = nLocalId;
    m_nLocalPlayerId = int32_t(nLocalId);
    m_pHostConnection = m_pJoinConnection = nullptr;
}

void DPWrapper::EnterPlayer(uint32_t nId, uint32_t nFlags, DPConnection* pConnection)
{
    auto pPlayer = std::make_unique<DPPlayer>();
    pPlayer->m_nId = nId;
    pPlayer->m_nFlags = nFlags;
    pPlayer->m_pConnection = pConnection;
    m_players.push_back(std::move(pPlayer));
    if (!m_bHosting && (nFlags & 1) != 0)
        m_pHostConnection = pConnection;
}

int32_t DPWrapper::EnumServiceProviders(ProviderCallback pfnCallback, void* pContext)
{
    pfnCallback(1, "", "", pContext);
    pfnCallback(2, "", "", pContext);
    return 0;
}

// The transport's connections die with it: no record may keep one.
void DPWrapper::DropTransport()
{
    if (m_pTransport != nullptr)
        m_pTransport->Disconnect();
    for (auto& pPlayer : m_players)
        pPlayer->m_pConnection = nullptr;
    m_pHostConnection = nullptr;
    m_pJoinConnection = nullptr;
    m_pTransport.reset();
}

void DPWrapper::SetBackend(int32_t nType)
{
    if (nType == m_nBackend)
        return;
    m_nBackend = nType;
    DropTransport();
    if (nType == 1)
        m_pTransport = std::make_unique<DPTransportDirect>();
    else if (nType == 2)
        m_pTransport = std::make_unique<DPTransportXmpp>();
}

int32_t DPWrapper::InitializeConnection(int32_t nSessionId, const char* pszName, uint32_t nFlags)
{
    if (m_pTransport == nullptr)
        return kFailed;
    m_pTransport->Initialize(pszName);
    if ((nFlags & 2) != 0) {
        m_bHosting = true;
        return kDone;
    }
    if (!m_pTransport->IsConnected() && nSessionId != -1) {
        m_players.clear();
        m_pTransport->Join(nSessionId, "");
        m_nState = STATE_CONNECTING;
        m_bHosting = false;
        return kPending;
    }
    return kDone;
}

int32_t DPWrapper::Open(int32_t nSessionId, uint32_t nFlags, const char* pszNick)
{
    m_nSessionId = nSessionId;
    if (m_pTransport == nullptr)
        return kFailed;
    if (nFlags == 2) {
        m_pTransport->Host(nSessionId, pszNick);
        m_bHosting = true;
        // A host that could not open its port (taken, or no such row) has
        // no session to offer: say so rather than wait for peers forever. A
        // transport whose session stands only later is taken at its word.
        if (nSessionId < 0)
            return kFailed;
        return !m_pTransport->HostStandsAtOnce() || m_pTransport->IsConnected() ? kDone : kFailed;
    }
    Poll();
    switch (m_nState) {
    case STATE_IDLE:
        m_pTransport->Join(nSessionId, pszNick);
        m_nState = STATE_CONNECTING;
        m_bHosting = false;
        return kPending;
    case STATE_CONNECTING:
        if (m_pHostConnection != nullptr && ResQuery("SELECT name, password FROM mp_sessions SEARCH id ?1;",
                                                     m_nSessionId)) {
            std::string strName = ResColumnText(0), strPassword = ResColumnText(1);
            ResEndQuery();
            SendBlock(m_pHostConnection, kJoinRequest, uint32_t(m_nSessionId), strName.c_str(),
                      strPassword.c_str(), 0);
            m_nState = STATE_REQUESTED;
        }
        return kPending;
    case STATE_REQUESTED: return kPending;
    case STATE_LOST: return kFailed;
    case STATE_ACCEPTED: return kDone;
    case STATE_REFUSED_PASSWORD: return kWrongPassword;
    case STATE_REFUSED_FULL: return kFull;
    default: return kRefused;
    }
}

uint32_t DPWrapper::FreePlayerId() const
{
    bool used[7] = {};
    for (const auto& pPlayer : m_players) {
        if (pPlayer->m_nId >= 1 && pPlayer->m_nId <= 6)
            used[pPlayer->m_nId] = true;
    }
    for (uint32_t n = 1; n <= 6; n++) {
        if (!used[n])
            return n;
    }
    return 0;
}

void DPWrapper::WritePlayerCount()
{
    if (m_nSessionId < 0)
        return;  // a session without a row (the in-process loop-back)
    ResExec("UPDATE mp_sessions SET players = ?2 SEARCH id ?1;", m_nSessionId, int32_t(m_players.size()));
}

int32_t DPWrapper::CreatePlayer(uint32_t& nId, const char* pszName, DPConnection* pConnection, uint32_t nFlags)
{
    if (m_bHosting) {
        uint32_t nFree = FreePlayerId();
        if (nFree == 0)
            return kFull;  // six players: no id is left to give
        auto pPlayer = std::make_unique<DPPlayer>();
        pPlayer->m_nId = nFree;
        pPlayer->m_pConnection = pConnection;
        CopyName(pPlayer->m_szName, DPPlayer::kNameSize, pszName);
        pPlayer->m_nFlags = nFlags;
        m_players.push_back(std::move(pPlayer));
        WritePlayerCount();
        if ((nFlags & 1) != 0)
            m_nLocalPlayerId = int32_t(nFree);
        nId = nFree;
        return kDone;
    }
    if (m_pHostConnection == nullptr) {
        SDL_Log("Invalid create player settings");
        return kDone;
    }
    char szAddress[kTextSize] = {};
    m_pHostConnection->GetAddress(szAddress, sizeof szAddress);
    SendBlock(m_pHostConnection, kPlayerUpdate, m_nAssignedId, pszName, szAddress, nFlags);
    if (DPPlayer* pPlayer = FindRecord(m_nAssignedId)) {
        CopyName(pPlayer->m_szName, DPPlayer::kNameSize, pszName);
        pPlayer->m_nFlags = nFlags;
        pPlayer->m_pConnection = m_pHostConnection;
    }
    nId = m_nAssignedId;
    m_nLocalPlayerId = int32_t(m_nAssignedId);
    return kDone;
}

int32_t DPWrapper::DestroyPlayer(uint32_t nId)
{
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if ((*it)->m_nId != nId)
            continue;
        if (m_bHosting && (*it)->m_pConnection != nullptr)
            (*it)->m_pConnection->Disconnect();
        m_players.erase(it);
        WritePlayerCount();
        break;
    }
    return kDone;
}

DPPlayer* DPWrapper::FindRecord(uint32_t nId)
{
    for (auto& pPlayer : m_players) {
        if (pPlayer->m_nId == nId)
            return pPlayer.get();
    }
    return nullptr;
}

const DPPlayer* DPWrapper::FindPlayer(uint32_t nId) const
{
    return const_cast<DPWrapper*>(this)->FindRecord(nId);
}

DPPlayer* DPWrapper::FindPlayerOf(const DPConnection* pConnection)
{
    if (pConnection == nullptr)
        return nullptr;
    for (auto& pPlayer : m_players) {
        if (pPlayer->m_pConnection == pConnection)
            return pPlayer.get();
    }
    return nullptr;
}

int32_t DPWrapper::Send(uint32_t nFrom, uint32_t nTo, uint32_t nFlags, const void* pBytes, uint32_t nSize)
{
    DPPlayer* pPlayer = FindRecord(nTo);
    if (pPlayer == nullptr) {
        SDL_Log("ATTEMPT TO SEND TO UNKNOWN ID: %d\n", int(nTo));
        return 0;
    }
    if (pPlayer->m_pConnection == nullptr || uint64_t(nSize) + kDataHeader > UINT32_MAX)
        return 0;
    std::unique_ptr<DPPacket> pPacket = DPPacket::Create(nullptr, nSize + kDataHeader, nFlags);
    if (pPacket == nullptr)
        return 0;
    uint8_t header[kDataHeader];
    WriteLE32(header, nFrom);
    WriteLE32(header + 4, nTo);
    pPacket->Append(header, kDataHeader);
    pPacket->Append(pBytes, nSize);
    pPlayer->m_pConnection->Send(std::move(pPacket), DPCHANNEL_DATA);
    return 0;
}

int32_t DPWrapper::Receive(uint32_t& nFrom, uint32_t& nTo, uint32_t nUnused, void* pBuffer, uint32_t& rSize)
{
    (void)nUnused;
    if (m_received.empty()) {
        nFrom = nTo = 0;
        rSize = 0;
        return kNoPacket;
    }
    const DPPacket& packet = *m_received.front();
    const uint32_t nPayload = packet.m_nSize - kDataHeader;  // at least 8: shorter ones never queue
    if (nPayload > rSize) {
        rSize = nPayload;
        return kBufferSmall;
    }
    nFrom = ReadLE32(packet.m_pData.get());
    nTo = ReadLE32(packet.m_pData.get() + 4);
    if (nPayload != 0)
        memcpy(pBuffer, packet.m_pData.get() + kDataHeader, nPayload);
    rSize = nPayload;
    m_received.pop_front();
    return kDone;
}

int32_t DPWrapper::EnumPlayers(PlayerCallback pfnCallback, void* pContext)
{
    // Copied first: the callback may destroy players.
    std::vector<DPPlayer> players;
    for (const auto& pPlayer : m_players)
        players.push_back(*pPlayer);
    for (const DPPlayer& player : players) {
        if (player.m_szName[0] != '\0')
            pfnCallback(player.m_nId, 1, player.m_szName, player.m_nFlags, pContext);
    }
    return kDone;
}

bool DPWrapper::Poll()
{
    if (m_pTransport == nullptr || m_nState == STATE_LOST)
        return false;
    DPEvent event;
    bool bMore = m_pTransport->PollEvent(event);
    if (event.m_nType == DPEVENT_NONE)
        return bMore;
    DispatchEvent(event);
    return true;
}

bool DPWrapper::IsConnected()
{
    return m_pTransport != nullptr && m_pTransport->IsConnected();
}

bool DPWrapper::IsSignedIn()
{
    return m_pTransport != nullptr && m_pTransport->IsSignedIn();
}

void DPWrapper::QuerySession(int32_t nSessionId)
{
    if (m_pTransport != nullptr)
        m_pTransport->QuerySession(nSessionId);
}

void DPWrapper::SetSessionFlags(int32_t nSessionId, uint32_t nFlags)
{
    if (!ResQuery("SELECT flags FROM mp_sessions SEARCH id ?1;", nSessionId))
        return;
    uint32_t nOld = uint32_t(ResColumnInt(0));
    ResEndQuery();
    if (nOld == nFlags)
        return;
    ResExec("UPDATE mp_sessions SET flags = ?2 SEARCH id ?1;", nSessionId, int32_t(nFlags));
    if (m_pTransport != nullptr)
        m_pTransport->SetOpen((nFlags & 32) == 0);
}

void DPWrapper::Close()
{
    ResExec("DELETE FROM mp_sessions;");
    DropTransport();
    m_players.clear();
    m_received.clear();
    m_nBackend = 0;
    m_nState = STATE_IDLE;
    m_bHosting = false;
    m_nSessionId = -1;
    m_nAssignedId = 0;
    m_nLocalPlayerId = -1;
}

void DPWrapper::DispatchEvent(DPEvent& event)
{
    switch (event.m_nType) {
    case DPEVENT_OPEN:
        if (m_bHosting)
            SendSessionMetadata(event.m_pConnection);
        else
            SendJoinRequest(event.m_pConnection);
        break;
    case DPEVENT_CLOSE:
        OnClose(event.m_pConnection);
        break;
    case DPEVENT_RECEIVE:
        if (event.m_pPacket == nullptr)
            break;
        if (event.m_nChannel == DPCHANNEL_CONTROL)
            HandleControlPacket(event);
        else if (event.m_nChannel == DPCHANNEL_DATA)
            OnDataPacket(event);
        break;
    default:
        break;
    }
}

void DPWrapper::OnClose(DPConnection* pConnection)
{
    if (m_bHosting) {
        // Every record of the link: a connection object goes after its
        // close event, and no record may outlive it.
        while (DPPlayer* pPlayer = FindPlayerOf(pConnection))
            DestroyPlayer(pPlayer->m_nId);
        return;
    }
    if (m_pTransport != nullptr)
        m_pTransport->Disconnect();
    m_nState = STATE_LOST;
    m_players.clear();
    m_pHostConnection = nullptr;
    m_pJoinConnection = nullptr;
    m_nSessionId = -1;
}

void DPWrapper::SendJoinRequest(DPConnection* pConnection)
{
    if (m_nState != STATE_CONNECTING || pConnection == nullptr)
        return;
    if (!ResQuery("SELECT name, password FROM mp_sessions SEARCH id ?1;", m_nSessionId))
        return;
    std::string strName = ResColumnText(0), strPassword = ResColumnText(1);
    ResEndQuery();
    m_pJoinConnection = pConnection;
    SendBlock(pConnection, kJoinRequest, uint32_t(m_nSessionId), strName.c_str(), strPassword.c_str(), 0);
    m_nState = STATE_REQUESTED;
    // The open event returns once the answer or the loss of the link has
    // come; a host that never answers is given up after the time-out.
    const uint64_t nStart = m_clock();
    const uint64_t nLimit = uint64_t(m_timeoutSeconds()) * 1000u;
    while (m_nState == STATE_REQUESTED) {
        if (m_clock() - nStart >= nLimit) {
            m_nState = STATE_REFUSED;
            break;
        }
        if (!Poll())
            std::this_thread::yield();
    }
}

void DPWrapper::SendPlayerList(DPConnection* pConnection)
{
    for (const auto& pPlayer : m_players) {
        SDL_Log("PLAYER: %d %s\n", int(pPlayer->m_nId), pPlayer->m_szName);
        SendBlock(pConnection, kPlayerRecord, pPlayer->m_nId, pPlayer->m_szName, pPlayer->m_szLongName,
                  pPlayer->m_nFlags);
    }
}

void DPWrapper::SendSessionMetadata(DPConnection* pConnection)
{
    if (!ResQuery("SELECT players FROM mp_sessions SEARCH id ?1;", m_nSessionId))
        return;
    uint32_t nPlayers = uint32_t(ResColumnInt(0));
    ResEndQuery();
    auto sendTo = [&](DPConnection* pTo) {
        SendPlayerList(pTo);
        SendBlock(pTo, kMetadata, 0, "", "", nPlayers);
        SDL_Log("Send metadata packet\n");
    };
    if (pConnection != nullptr) {
        sendTo(pConnection);
        return;
    }
    std::vector<DPConnection*> connections;
    for (const auto& pPlayer : m_players) {
        if (pPlayer->m_pConnection != nullptr)
            connections.push_back(pPlayer->m_pConnection);
    }
    for (DPConnection* pTo : connections)
        sendTo(pTo);
}

void DPWrapper::SendControl(DPConnection* pConnection, uint16_t nType, const uint8_t* pPayload, uint32_t nSize)
{
    if (pConnection == nullptr)
        return;
    std::unique_ptr<DPPacket> pPacket = DPPacket::Create(nullptr, 2 + nSize, DPPacket::kReliable);
    if (pPacket == nullptr)
        return;
    uint8_t head[2];
    WriteLE16(head, nType);
    pPacket->Append(head, 2);
    pPacket->Append(pPayload, nSize);
    pConnection->Send(std::move(pPacket), DPCHANNEL_CONTROL);
}

void DPWrapper::SendBlock(DPConnection* pConnection, uint16_t nType, uint32_t nId, const char* pszText1,
                          const char* pszText2, uint32_t nValue)
{
    uint8_t block[kBlockSize] = {};
    WriteLE32(block, nId);
    memcpy(block + 4, pszText1, strnlen(pszText1, kTextSize));
    memcpy(block + 68, pszText2, strnlen(pszText2, kTextSize));
    WriteLE32(block + 132, nValue);
    SendControl(pConnection, nType, block, kBlockSize);
}

void DPWrapper::SendU32(DPConnection* pConnection, uint16_t nType, uint32_t nValue)
{
    uint8_t payload[4];
    WriteLE32(payload, nValue);
    SendControl(pConnection, nType, payload, 4);
}

// The host takes from its clients only what clients send; a client takes
// control only from its host (or from the transport itself).
bool DPWrapper::TakesControlFrom(const DPEvent& event, uint16_t nType) const
{
    if (m_bHosting)
        return nType == kJoinRequest || nType == kPlayerUpdate;
    if (event.m_pConnection == nullptr)
        return true;
    const DPConnection* pHost = m_pHostConnection != nullptr ? m_pHostConnection : m_pJoinConnection;
    return event.m_pConnection == pHost;
}

void DPWrapper::HandleControlPacket(DPEvent& event)
{
    const DPPacket& packet = *event.m_pPacket;
    if (packet.m_nSize < 2)
        return;
    const uint16_t nType = ReadLE16(packet.m_pData.get());
    const uint8_t* pPayload = packet.m_pData.get() + 2;
    const uint32_t nPayload = packet.m_nSize - 2;
    if (nType < kMetadata || nType > kRefusedOther) {
        SDL_Log("UNKNOWN PACKET: %d\n", int(nType));
        return;
    }
    // A join request may come empty (a non-host's answer); every other
    // type needs its whole payload.
    if ((nPayload < ControlPayloadSize(nType) && !(nType == kJoinRequest && nPayload == 0)) ||
        !TakesControlFrom(event, nType))
        return;
    switch (nType) {
    case kMetadata: OnSessionMetadata(pPayload, event.m_pConnection); break;
    case kJoinRequest: OnJoinRequest(pPayload, nPayload, event.m_pConnection); break;
    case kPlayerRecord: OnPlayerRecord(pPayload, event.m_pConnection); break;
    case kPlayerUpdate: OnPlayerUpdate(pPayload, event.m_pConnection); break;
    case kPlayerId: m_nAssignedId = ReadLE32(pPayload); break;
    case kAccepted:
        m_nAssignedId = ReadLE32(pPayload);
        m_nState = STATE_ACCEPTED;
        break;
    case kRefusedPassword: m_nState = STATE_REFUSED_PASSWORD; break;
    case kRefusedFull: m_nState = STATE_REFUSED_FULL; break;
    default: m_nState = STATE_REFUSED; break;
    }
}

void DPWrapper::OnSessionMetadata(const uint8_t* pBlock, DPConnection* pConnection)
{
    if (m_pHostConnection == nullptr)
        m_pHostConnection = pConnection;
    ResExec("UPDATE mp_sessions SET players = ?2 SEARCH id ?1;", m_nSessionId, int32_t(ReadLE32(pBlock + 132)));
}

void DPWrapper::OnJoinRequest(const uint8_t* pBlock, uint32_t nSize, DPConnection* pConnection)
{
    if (!m_bHosting) {
        SendControl(pConnection, kJoinRequest, nullptr, 0);
        return;
    }
    if (nSize < kBlockSize || !ResQuery("SELECT password, flags FROM mp_sessions SEARCH id ?1;", m_nSessionId))
        return;
    std::string strPassword = ResColumnText(0);
    const uint32_t nFlags = uint32_t(ResColumnInt(1));
    ResEndQuery();
    char szGiven[kTextSize + 1];
    CopyText(szGiven, sizeof szGiven, pBlock + 68);
    if ((nFlags & 2) != 0 && strncmp(szGiven, strPassword.c_str(), kTextSize) != 0) {
        SendControl(pConnection, kRefusedPassword, nullptr, 0);
        return;
    }
    uint32_t nId = 0;
    if (CreatePlayer(nId, "", pConnection, 0) != kDone) {
        SendControl(pConnection, kRefusedFull, nullptr, 0);
        return;
    }
    SendPlayerList(pConnection);
    SendSessionMetadata(pConnection);
    SendU32(pConnection, kAccepted, nId);
}

void DPWrapper::OnPlayerRecord(const uint8_t* pBlock, DPConnection* pConnection)
{
    const uint32_t nId = ReadLE32(pBlock);
    if (nId == 0 || nId > 6)
        return;
    DPPlayer* pPlayer = FindRecord(nId);
    if (pPlayer == nullptr) {
        m_players.push_back(std::make_unique<DPPlayer>());
        pPlayer = m_players.back().get();
        pPlayer->m_nId = nId;
    }
    CopyText(pPlayer->m_szName, DPPlayer::kNameSize, pBlock + 4);
    CopyText(pPlayer->m_szLongName, DPPlayer::kNameSize, pBlock + 68);
    pPlayer->m_pConnection = pConnection;
    pPlayer->m_nFlags = ReadLE32(pBlock + 132);
}

void DPWrapper::OnPlayerUpdate(const uint8_t* pBlock, DPConnection* pConnection)
{
    DPPlayer* pPlayer = FindPlayerOf(pConnection);
    if (pPlayer == nullptr)
        return;
    CopyText(pPlayer->m_szName, DPPlayer::kNameSize, pBlock + 4);
    pPlayer->m_nFlags = ReadLE32(pBlock + 132) & ~1u;
    SendU32(pConnection, kPlayerId, pPlayer->m_nId);
    if (m_bHosting)
        SendSessionMetadata(nullptr);
}

void DPWrapper::OnDataPacket(DPEvent& event)
{
    DPPacket& packet = *event.m_pPacket;
    // Shorter than its header: there is no payload to speak of.
    if (packet.m_nSize < kDataHeader)
        return;
    const uint32_t nFrom = ReadLE32(packet.m_pData.get());
    const uint32_t nTo = ReadLE32(packet.m_pData.get() + 4);
    if (m_bHosting) {
        // Relayed and filed by `from`: it must be the sending peer's own.
        const DPPlayer* pSender = FindPlayerOf(event.m_pConnection);
        if (pSender == nullptr || pSender->m_nId != nFrom)
            return;
    }
    if (m_nLocalPlayerId != -1 && nTo != uint32_t(m_nLocalPlayerId)) {
        Send(nFrom, nTo, packet.m_nFlags | DPPacket::kReliable, packet.m_pData.get() + kDataHeader,
             packet.m_nSize - kDataHeader);
        return;
    }
    m_received.push_back(std::move(event.m_pPacket));
}
