// The 'M' family carries the session settings: the host's whole block and
// the clients' small requests, which the host checks, applies and answers
// with the block again. The 'K' family removes a player from the session.
//
// Payloads (little-endian, offsets after the 3-byte head):
//   'M','S' 199  the settings block (multiplayer/MultiplayerSettings.h)
//   'M','D'   0  asks for the block
//   'M','p'   9  0 u32 player id (0 the default set), 4 u32 kind, 8 u8 value
//   'M','y'   5  0 u32 player id, 4 u8 listed
//   'M','c'  10  0 u32 party slot, 4 u32 player id, 8 u8 broadcast, 9 u8 send-data
//   'M','r'   5  0 u32 party slot, 4 u8 ready
//   'M','6'   8  0 u32 gore level, 4 u32 gore-access word
//   'M','i', 'M','9', 'M','j', 'M','L', 'M','l', 'M','a'  1  0 u8 value
//   'M','s'   3  0 u16 party slot, 2 u8 action 8..12
//   'K','R' 1+n  0 u8 name length n, 1 the name
//   'K','S'   4  0 u32 player id of the removed player
//   'K','H'   0
#include <SDL_log.h>

#include <algorithm>
#include <vector>

#include "foundation/ByteOrder.h"
#include "game/GameOptions.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "multiplayer/SettingsScreens.h"

using packet_access::OpenNetwork;
using packet_access::PutU16;
using packet_access::PutU32;

namespace {

constexpr uint32_t kMaxNameLength = 31;

CMultiplayerSettings* Settings()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetMultiplayerSettings() : nullptr;
}

bool IsPartySlot(uint32_t nSlot)
{
    return nSlot < uint32_t(CMultiplayerSettings::kMaxPlayers);
}

// A packet of a fixed layout: dropped, logged, at any other size.
bool Fits(const CPacket& packet, size_t nSize)
{
    if (packet.m_payload.size() == nSize)
        return true;
    packet_access::LogDropped(packet);
    return false;
}

// A layout whose size the senders never varied: shorter is dropped, longer
// is read as far as the layout goes.
bool Holds(const CPacket& packet, size_t nSize)
{
    if (packet.m_payload.size() >= nSize)
        return true;
    packet_access::LogDropped(packet);
    return false;
}

void LogRefused(const CPacket& packet, int32_t nSenderSlot, const char* pszWhy)
{
    SDL_Log("Multiplayer: '%c','%c' from player slot %d %s; dropped", packet.m_nCode1, packet.m_nCode2,
            int(nSenderSlot), pszWhy);
}

}  // namespace

// ---- Senders

bool CMultiplayerMessages::SendSettings(const CString& strName)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr)
        return false;
    // Players that have not shown themselves yet need the settings too.
    if (strName.IsEmpty())
        return SendSettingsTo(0, CNetwork::kSendToAll | CNetwork::kSendHidden);
    return SendSettingsTo(pNetwork->FindPlayerIdByName(strName), 0);
}

bool CMultiplayerMessages::SendSettingsTo(int32_t nPlayerId, uint32_t nFlags)
{
    CNetwork* pNetwork = OpenNetwork();
    CMultiplayerSettings* pSettings = Settings();
    if (pNetwork == nullptr || !pNetwork->IsHost() || pSettings == nullptr)
        return false;
    // The block goes out on every change: its room is kept.
    pSettings->Marshal(m_settingsBlock);
    pNetwork->SendSpecialMessage(nPlayerId, nFlags, 'M', 'S', m_settingsBlock);
    return true;
}

bool CMultiplayerMessages::SendSetPermission(const CString& strPlayer, int32_t nKind, bool bValue)
{
    const CNetwork* pNetwork = OpenNetwork();
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(pNetwork != nullptr && !strPlayer.IsEmpty() ? pNetwork->FindPlayerIdByName(strPlayer) : 0));
    PutU32(payload, uint32_t(nKind));
    payload.push_back(bValue ? 1 : 0);
    return SendRequest('M', 'p', std::move(payload));
}

bool CMultiplayerMessages::SendSetPlayerListed(int32_t nPlayerId, bool bListed)
{
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nPlayerId));
    payload.push_back(bListed ? 1 : 0);
    return SendRequest('M', 'y', std::move(payload));
}

bool CMultiplayerMessages::SendSetCharacterController(const CString& strPlayer, int32_t nPartySlot, bool bBroadcast,
                                                      bool bSendData)
{
    const CNetwork* pNetwork = OpenNetwork();
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nPartySlot));
    PutU32(payload, uint32_t(pNetwork != nullptr && !strPlayer.IsEmpty() ? pNetwork->FindPlayerIdByName(strPlayer) : 0));
    payload.push_back(bBroadcast ? 1 : 0);
    payload.push_back(bSendData ? 1 : 0);
    return SendRequest('M', 'c', std::move(payload));
}

bool CMultiplayerMessages::SendSetCharacterReady(int32_t nPartySlot, uint8_t nValue)
{
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nPartySlot));
    payload.push_back(nValue);
    return SendRequest('M', 'r', std::move(payload));
}

bool CMultiplayerMessages::SendClientOptions(uint32_t nGore, uint32_t nGoreAccess)
{
    std::vector<uint8_t> payload;
    PutU32(payload, nGore);
    PutU32(payload, nGoreAccess);
    return SendRequest('M', '6', std::move(payload));
}

bool CMultiplayerMessages::SendSetOptionI(uint8_t nValue)
{
    return SendRequest('M', 'i', {nValue});
}

bool CMultiplayerMessages::SendSetOption9(uint8_t nValue)
{
    return SendRequest('M', '9', {nValue});
}

bool CMultiplayerMessages::SendSetOptionJ(uint8_t nValue)
{
    return SendRequest('M', 'j', {nValue});
}

bool CMultiplayerMessages::SendSetCharacterStatus(int32_t nPartySlot, int32_t nAction)
{
    std::vector<uint8_t> payload;
    PutU16(payload, uint16_t(nPartySlot));
    payload.push_back(uint8_t(nAction));
    return SendRequest('M', 's', std::move(payload));
}

bool CMultiplayerMessages::SendSetOptionLRequest(uint8_t nValue)
{
    return SendRequest('M', 'L', {nValue});
}

bool CMultiplayerMessages::SendSetOptionL(uint8_t nValue)
{
    return SendCopy('M', 'l', {nValue});
}

bool CMultiplayerMessages::SendSetOptionA(uint8_t nValue)
{
    return SendCopy('M', 'a', {nValue});
}

bool CMultiplayerMessages::KickPlayer(const CString& strName)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr)
        return false;
    CString strHost;
    pNetwork->GetHostPlayerName(strHost);
    if (strHost.IsEmpty() || strName == strHost)
        return false;
    const uint32_t nLength = std::min<uint32_t>(uint32_t(strName.GetLength()), 255);
    std::vector<uint8_t> payload = {uint8_t(nLength)};
    payload.insert(payload.end(), static_cast<const char*>(strName), static_cast<const char*>(strName) + nLength);
    if (!pNetwork->IsHost()) {
        pNetwork->SendSpecialMessage(int32_t(pNetwork->GetHostPlayerID()), CNetwork::kSendReliable, 'K', 'R', payload);
        return true;
    }
    const int32_t nId = pNetwork->FindPlayerIdByName(strName);
    if (nId == 0)
        return false;
    RemoveKickedPlayer(strName, nId);
    return true;
}

void CMultiplayerMessages::RemoveKickedPlayer(const CString& strName, int32_t nPlayerId)
{
    CNetwork& network = *OpenNetwork();
    SendPlayerKicked(strName);
    network.SendSpecialMessage(nPlayerId, CNetwork::kSendReliable, 'K', 'H', {});
    // Removing the player drops what still waits for it.
    network.FlushPlayerQueue(nPlayerId);
    network.RemovePlayer(nPlayerId, true);
}

void CMultiplayerMessages::SendPlayerKicked(const CString& strName)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr)
        return;
    const int32_t nRemoved = pNetwork->FindPlayerIdByName(strName);
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nRemoved));
    for (int32_t nSlot = 0; nSlot < kMaxPlayers; nSlot++) {
        const int32_t nId = pNetwork->GetPlayerID(nSlot);
        if (nId != 0 && nId != nRemoved && nId != pNetwork->GetLocalPlayerID())
            pNetwork->SendSpecialMessage(nId, CNetwork::kSendReliable, 'K', 'S', payload);
    }
}

void CMultiplayerMessages::MoveCharacterData(int32_t nPartySlot, int32_t nOldControllerSlot)
{
    SDL_Log("Multiplayer: the character of party slot %d moves from player slot %d", int(nPartySlot),
            int(nOldControllerSlot));
    m_characterDataMoves.push_back(nPartySlot);
    // The old controller's copy is the true one until the move: it is
    // fetched, then every player gets it.
    RequestCharacterData(false, nPartySlot, false);
    SendCharacterDataToAll(false, nPartySlot, false);
}

// ---- Handlers

bool CMultiplayerMessages::IsLeader(int32_t nSenderSlot) const
{
    const CMultiplayerSettings* pSettings = Settings();
    return pSettings != nullptr && pSettings->GetPermission(nSenderSlot, CMultiplayerSettings::kKindLeader);
}

// The host's block: a client takes it, whole, from the host only.
bool CMultiplayerMessages::OnSettings(int32_t nSenderSlot, const CPacket& packet)
{
    CMultiplayerSettings* pSettings = Settings();
    if (pSettings == nullptr || g_pMesoth->GetNetwork().IsHost() || !IsFromHost(nSenderSlot))
        return false;
    return pSettings->Unmarshal(packet.m_payload.data(), uint32_t(packet.m_payload.size()));
}

// A player asks for the settings: they go to that player alone.
bool CMultiplayerMessages::OnSettingsRequest(int32_t nSenderSlot, const CPacket& packet)
{
    (void)packet;
    return SendSettingsTo(g_pMesoth->GetNetwork().GetPlayerID(nSenderSlot), 0);
}

bool CMultiplayerMessages::OnSetPermission(int32_t nSenderSlot, const CPacket& packet)
{
    CMultiplayerSettings* pSettings = Settings();
    if (pSettings == nullptr || !Fits(packet, 9))
        return false;
    if (!IsLeader(nSenderSlot)) {
        LogRefused(packet, nSenderSlot, "who does not lead");
        return false;
    }
    const CNetwork& network = g_pMesoth->GetNetwork();
    const int32_t nId = int32_t(ReadLE32(packet.m_payload.data()));
    const uint32_t nKind = ReadLE32(packet.m_payload.data() + 4);
    const bool bValue = packet.m_payload[8] != 0;
    const int32_t nSlot = nId != 0 ? network.FindPlayerSlot(nId, true) : -1;
    // An unknown player would otherwise change the default set.
    if (nKind >= uint32_t(CMultiplayerSettings::kPermissionKinds) || (nId != 0 && nSlot < 0)) {
        LogRefused(packet, nSenderSlot, "for no kind or player");
        return false;
    }
    if (nId == network.GetLocalPlayerID())
        Game()->GetLocalPermissions().m_permissions[nKind] = bValue ? 1 : 0;
    pSettings->SetPermission(nSlot, int32_t(nKind), bValue, true);
    return true;
}

// A leader admits or unlists anyone; any player only itself.
bool CMultiplayerMessages::OnSetPlayerListed(int32_t nSenderSlot, const CPacket& packet)
{
    CMultiplayerSettings* pSettings = Settings();
    if (pSettings == nullptr || !Fits(packet, 5))
        return false;
    const int32_t nId = int32_t(ReadLE32(packet.m_payload.data()));
    if (!IsLeader(nSenderSlot) && nId != g_pMesoth->GetNetwork().GetPlayerID(nSenderSlot)) {
        LogRefused(packet, nSenderSlot, "for another player without leading");
        return false;
    }
    pSettings->SetPlayerListed(nId, packet.m_payload[4] != 0, true);
    return true;
}

bool CMultiplayerMessages::OnSetCharacterController(int32_t nSenderSlot, const CPacket& packet)
{
    CMultiplayerSettings* pSettings = Settings();
    if (pSettings == nullptr || !Fits(packet, 10))
        return false;
    const uint32_t nPartySlot = ReadLE32(packet.m_payload.data());
    if (!IsLeader(nSenderSlot) || !IsPartySlot(nPartySlot)) {
        LogRefused(packet, nSenderSlot, "who does not lead or for no party slot");
        return false;
    }
    const int32_t nId = int32_t(ReadLE32(packet.m_payload.data() + 4));
    const int32_t nPlayerSlot = nId != 0 ? g_pMesoth->GetNetwork().FindPlayerSlot(nId, true) : -1;
    pSettings->SetCharacterController(int32_t(nPartySlot), nPlayerSlot, packet.m_payload[8] != 0,
                                      packet.m_payload[9] != 0);
    SendSettings(CString());
    return true;
}

bool CMultiplayerMessages::OnSetCharacterReady(int32_t nSenderSlot, const CPacket& packet)
{
    CMultiplayerSettings* pSettings = Settings();
    if (pSettings == nullptr || !Fits(packet, 5))
        return false;
    const uint32_t nPartySlot = ReadLE32(packet.m_payload.data());
    if (!IsPartySlot(nPartySlot) || pSettings->GetCharacterController(int32_t(nPartySlot)) != nSenderSlot) {
        LogRefused(packet, nSenderSlot, "for a character it does not control");
        return false;
    }
    pSettings->SetCharacterReady(int32_t(nPartySlot), packet.m_payload[4], false);
    SendSettings(CString());
    return true;
}

// A client's gore options are lower than ours: the session takes the lowest.
bool CMultiplayerMessages::OnClientOptions(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    CVisGame* pGame = Game();
    if (pGame == nullptr || !Holds(packet, 8))
        return false;
    CGameOptions& options = pGame->GetOptions();
    const uint32_t nGore = ReadLE32(packet.m_payload.data());
    const uint32_t nAccess = ReadLE32(packet.m_payload.data() + 4);
    bool bChanged = false;
    if (nAccess < options.m_nMemoryAccess) {
        options.m_nMemoryAccess = nAccess;
        bChanged = true;
    }
    if (nGore < options.m_gore) {
        options.m_gore = nGore;
        bChanged = true;
    }
    if (bChanged)
        SendSettings(CString());
    return true;
}

// Options I, 9 and J: the setters on the host send the settings.
bool CMultiplayerMessages::OnSetOptionI(int32_t nSenderSlot, const CPacket& packet)
{
    if (Settings() == nullptr || !Fits(packet, 1) || !IsLeader(nSenderSlot))
        return false;
    Settings()->SetOptionI(packet.m_payload[0]);
    return true;
}

bool CMultiplayerMessages::OnSetOption9(int32_t nSenderSlot, const CPacket& packet)
{
    if (Settings() == nullptr || !Fits(packet, 1) || !IsLeader(nSenderSlot))
        return false;
    Settings()->SetOption9(packet.m_payload[0]);
    return true;
}

bool CMultiplayerMessages::OnSetOptionJ(int32_t nSenderSlot, const CPacket& packet)
{
    if (Settings() == nullptr || !Fits(packet, 1) || !IsLeader(nSenderSlot))
        return false;
    Settings()->SetOptionJ(packet.m_payload[0], true);
    return true;
}

bool CMultiplayerMessages::OnSetCharacterStatus(int32_t nSenderSlot, const CPacket& packet)
{
    CMultiplayerSettings* pSettings = Settings();
    if (pSettings == nullptr || !Fits(packet, 3))
        return false;
    const uint32_t nPartySlot = ReadLE16(packet.m_payload.data());
    const uint8_t nAction = packet.m_payload[2];
    if (!IsPartySlot(nPartySlot) || nAction < CMultiplayerSettings::kActionMaking ||
        nAction > CMultiplayerSettings::kActionOut) {
        LogRefused(packet, nSenderSlot, "for no party slot or action");
        return false;
    }
    if (pSettings->GetCharacterController(int32_t(nPartySlot)) != nSenderSlot) {
        LogRefused(packet, nSenderSlot, "for a character it does not control");
        return false;
    }
    pSettings->SetCharacterStatus(int32_t(nPartySlot), nAction, false, true);
    return true;
}

// Taken from anyone; only a leader's request launches.
bool CMultiplayerMessages::OnSetOptionLRequest(int32_t nSenderSlot, const CPacket& packet)
{
    if (Settings() == nullptr || !Fits(packet, 1))
        return false;
    if (IsLeader(nSenderSlot))
        Settings()->SetOptionL(packet.m_payload[0]);
    return true;
}

// The host launched the game: a client follows unless it is still busy
// with a screen of its own setting up.
bool CMultiplayerMessages::OnSetOptionL(int32_t nSenderSlot, const CPacket& packet)
{
    if (Settings() == nullptr || !Fits(packet, 1) || !IsFromHost(nSenderSlot))
        return false;
    Settings()->SetOptionL(packet.m_payload[0]);
    if (packet.m_payload[0] == 1)
        settings_screens::LaunchMultiplayerScreen();
    return true;
}

bool CMultiplayerMessages::OnSetOptionA(int32_t nSenderSlot, const CPacket& packet)
{
    if (Settings() == nullptr || !Holds(packet, 1) || !IsFromHost(nSenderSlot))
        return false;
    Settings()->SetOptionA(packet.m_payload[0]);
    return true;
}

bool CMultiplayerMessages::OnKickRequest(int32_t nSenderSlot, const CPacket& packet)
{
    if (!Holds(packet, 1) || !Holds(packet, 1 + size_t(packet.m_payload[0])))
        return false;
    if (!IsLeader(nSenderSlot)) {
        LogRefused(packet, nSenderSlot, "who does not lead");
        return false;
    }
    CNetwork& network = g_pMesoth->GetNetwork();
    const uint32_t nLength = packet.m_payload[0];
    // No player's name is longer.
    if (nLength > kMaxNameLength)
        return false;
    const CString strName(reinterpret_cast<const char*>(packet.m_payload.data() + 1), int(nLength));
    const int32_t nId = network.FindPlayerIdByName(strName);
    if (nId == 0 || nId == int32_t(network.GetHostPlayerID())) {
        LogRefused(packet, nSenderSlot, "for the host or nobody");
        return false;
    }
    RemoveKickedPlayer(strName, nId);
    return true;
}

bool CMultiplayerMessages::OnPlayerKicked(int32_t nSenderSlot, const CPacket& packet)
{
    if (!Fits(packet, 4) || !IsFromHost(nSenderSlot))
        return false;
    return g_pMesoth->GetNetwork().RemovePlayer(int32_t(ReadLE32(packet.m_payload.data())), true);
}

bool CMultiplayerMessages::OnKicked(int32_t nSenderSlot, const CPacket& packet)
{
    (void)packet;
    if (!IsFromHost(nSenderSlot))
        return false;
    g_pMesoth->GetNetwork().ResetSession();
    return true;
}
