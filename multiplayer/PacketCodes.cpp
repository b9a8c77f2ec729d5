// The code table of the packet exchange and its dispatcher: a row per code
// with the operation that sends it, its flags, its handler, the side that
// runs the handler and whether a client takes it from the host's slot
// only. The dispatcher checks side and sender once, from the row, before
// any handler reads the packet; a row whose handler is not built yet drops
// its packet with a log line naming the code.

#include <SDL_log.h>

#include <cassert>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"

namespace {

// "'X','r'", or "'C',17" for an object message's subtype.
std::string CodeText(uint8_t nFamily, uint8_t nCode)
{
    std::string text = "'" + std::string(1, char(nFamily)) + "',";
    if (nFamily == 'C' || nCode < 0x20 || nCode > 0x7E)
        return text + std::to_string(nCode);
    return text + "'" + std::string(1, char(nCode)) + "'";
}

}  // namespace

std::span<const CPacketCode> CMultiplayerMessages::GetPacketCodes()
{
    using M = CMultiplayerMessages;
    using P = const CPacket&;
    using S = int32_t;
    constexpr EPacketSide Host = EPacketSide::Host, Client = EPacketSide::Client, Both = EPacketSide::Both;
    // The handlers as the table calls them.
    constexpr CPacketCode::Handler none = nullptr;
    constexpr CPacketCode::Handler gameState = [](M& m, S s, P p) { return m.OnGameStatePacket(s, p); };
    constexpr CPacketCode::Handler transition = [](M& m, S s, P p) { return m.OnTransitionPacket(s, p); };
    constexpr CPacketCode::Handler objectMessage = [](M& m, S s, P p) {
        (void)m;
        const std::vector<uint8_t> data = p.Datagram();
        return g_pOstrelMesoth != nullptr &&
               g_pOstrelMesoth->GetObjectMessageHandler().ReceiveObjectMessage(s, data.data(), uint32_t(data.size()));
    };
    constexpr CPacketCode::Handler dialogRequest = [](M& m, S s, P p) { return m.OnDialogRequest(s, p); };
    constexpr CPacketCode::Handler dialogReply = [](M& m, S s, P p) { return m.OnDialogReply(s, p); };
    constexpr CPacketCode::Handler dialogEnd = [](M& m, S s, P p) { (void)p; return m.OnDialogEnd(s); };
    constexpr CPacketCode::Handler dialogEnded = [](M& m, S s, P p) { return m.OnDialogEnded(s, p); };
    constexpr CPacketCode::Handler itemRequest = [](M& m, S s, P p) { return m.OnItemRequest(s, p); };
#define SETTINGS_HANDLER(name) constexpr CPacketCode::Handler name = [](M& m, S s, P p) { return m.name(s, p); }
    SETTINGS_HANDLER(OnSettings);
    SETTINGS_HANDLER(OnSettingsRequest);
    SETTINGS_HANDLER(OnSetPermission);
    SETTINGS_HANDLER(OnSetPlayerListed);
    SETTINGS_HANDLER(OnSetCharacterController);
    SETTINGS_HANDLER(OnSetCharacterReady);
    SETTINGS_HANDLER(OnClientOptions);
    SETTINGS_HANDLER(OnSetOptionI);
    SETTINGS_HANDLER(OnSetOption9);
    SETTINGS_HANDLER(OnSetOptionJ);
    SETTINGS_HANDLER(OnSetCharacterStatus);
    SETTINGS_HANDLER(OnSetOptionLRequest);
    SETTINGS_HANDLER(OnSetOptionL);
    SETTINGS_HANDLER(OnSetOptionA);
    SETTINGS_HANDLER(OnKickRequest);
    SETTINGS_HANDLER(OnPlayerKicked);
    SETTINGS_HANDLER(OnKicked);
#undef SETTINGS_HANDLER
    constexpr CPacketCode::Handler idSync = [](M& m, S s, P p) { (void)s; m.OnObjectIdSync(p); return true; };
    constexpr CPacketCode::Handler idPair = [](M& m, S s, P p) { (void)s; m.OnObjectIdPair(p); return true; };
    constexpr CPacketCode::Handler idTable = [](M& m, S s, P p) { (void)s; m.OnObjectIdTable(p); return true; };
    constexpr CPacketCode::Handler deleteTable = [](M& m, S s, P p) { (void)s; m.OnObjectDeleteTable(p); return true; };
    constexpr CPacketCode::Handler objectAdd = [](M& m, S s, P p) { return m.OnObjectAdd(s, p); };
    constexpr CPacketCode::Handler objectDelete = [](M& m, S s, P p) { return m.OnObjectDelete(s, p); };
    constexpr CPacketCode::Handler objectPurge = [](M& m, S s, P p) { return m.OnObjectPurge(s, p); };
    constexpr CPacketCode::Handler characterData = [](M& m, S s, P p) { return m.OnCharacterData(s, p); };
    constexpr CPacketCode::Handler characterRequest = [](M& m, S s, P p) { return m.OnCharacterRequest(s, p); };
    constexpr CPacketCode::Handler detailsRequest = [](M& m, S s, P p) { return m.OnCharacterDetailsRequest(s, p); };
    constexpr CPacketCode::Handler details = [](M& m, S s, P p) { return m.OnCharacterDetails(s, p); };
    constexpr CPacketCode::Handler resourceRequest = [](M& m, S s, P p) { return m.OnResourceRequest(s, p); };
    constexpr CPacketCode::Handler resourceData = [](M& m, S s, P p) { (void)s; return m.OnResourceData(p, true); };
    constexpr CPacketCode::Handler resourceCopy = [](M& m, S s, P p) { return m.OnResourceCopy(s, p); };
    constexpr CPacketCode::Handler syncRequest = [](M& m, S s, P p) { return m.OnSyncRequest(s, p); };
    constexpr CPacketCode::Handler syncPoint = [](M& m, S s, P p) { return m.OnSyncPoint(s, p); };
    constexpr CPacketCode::Handler barrierRequest = [](M& m, S s, P p) { return m.OnStateSRequest(s, p); };
    constexpr CPacketCode::Handler barrierProceed = [](M& m, S s, P p) { return m.OnStateSProceed(s, p); };
    constexpr CPacketCode::Handler areaLoaded = [](M& m, S s, P p) { return m.OnAreaLoaded(s, p); };

#define ROW(family, code, sender, flags, side, fromHost, beforeListing, handler) \
    {family, code, sender, flags, side, fromHost, beforeListing, handler, #handler}
    static constexpr CPacketCode kCodes[] = {
        ROW('A', 'n', "SendMapNoteText", 0x200, Host, false, false, none),
        ROW('A', 'a', "SendMapNoteTextBroadcast", 0x300, Client, true, false, none),
        ROW('A', '1', "SendMapNoteByStrref", 0x200, Host, false, false, none),
        ROW('A', '2', "SendMapNoteByStrrefBroadcast", 0x300, Client, true, false, none),
        ROW('B', 'S', "SendLoadingProgress", 0x300, Both, false, false, transition),
        ROW('C', 0, "the object-message send paths", 0x200, Both, false, false, objectMessage),
        ROW('D', 'R', "RequestDialog", 0x200, Host, false, false, dialogRequest),
        ROW('D', 'r', "OnDialogRequest", 0x200, Client, true, false, dialogReply),
        ROW('D', 'K', "SendDialogEnd", 0x200, Client, true, false, dialogEnd),
        ROW('D', 'C', "SendDialogEnded", 0x200, Host, false, false, dialogEnded),
        ROW('I', 'R', "RequestItem", 0x200, Both, false, false, itemRequest),
        // The waiting request takes its answer itself.
        ROW('I', 'r', "SendItemReply", 0x200, Both, false, false, none),
        ROW('J', 'r', "SendChapterRequest", 0x200, Host, false, false, none),
        ROW('J', 'a', "SendChapterAnnounce", 0x300, Client, true, false, none),
        ROW('K', 'R', "KickPlayer", 0x200, Host, false, false, OnKickRequest),
        ROW('K', 'S', "SendPlayerKicked", 0x200, Client, true, false, OnPlayerKicked),
        ROW('K', 'H', "KickPlayer", 0x200, Client, true, false, OnKicked),
        ROW('M', 'S', "SendSettings", 0xB00, Client, true, true, OnSettings),
        ROW('M', 'D', nullptr, 0, Host, false, false, OnSettingsRequest),
        ROW('M', 'p', "SendSetPermission", 0x200, Both, true, false, OnSetPermission),
        ROW('M', 'y', "SendSetPlayerListed", 0x200, Host, false, false, OnSetPlayerListed),
        ROW('M', 'c', "SendSetCharacterController", 0x200, Both, true, false, OnSetCharacterController),
        ROW('M', 'r', "SendSetCharacterReady", 0x200, Both, true, false, OnSetCharacterReady),
        ROW('M', '6', "SendClientOptions", 0x200, Host, false, false, OnClientOptions),
        ROW('M', 'i', "SendSetOptionI", 0x200, Both, true, false, OnSetOptionI),
        ROW('M', '9', "SendSetOption9", 0x200, Both, true, false, OnSetOption9),
        ROW('M', 'j', "SendSetOptionJ", 0x200, Both, true, false, OnSetOptionJ),
        ROW('M', 's', "SendSetCharacterStatus", 0x200, Host, false, false, OnSetCharacterStatus),
        ROW('M', 'L', "SendSetOptionLRequest", 0x200, Host, false, false, OnSetOptionLRequest),
        ROW('M', 'l', "SendSetOptionL", 0x300, Client, true, false, OnSetOptionL),
        ROW('M', 'a', "SendSetOptionA", 0x300, Client, true, false, OnSetOptionA),
        ROW('N', 'R', "SendMovieRequest", 0x200, Host, false, false, none),
        ROW('N', 'A', "SendMovieAnnounce", 0x300, Client, true, false, none),
        ROW('N', 'E', "SendMovieEnded", 0x200, Host, false, false, none),
        ROW('O', 'A', "SendObjectAdd", 0x300, Both, false, false, objectAdd),
        ROW('O', 's', "SendObjectIdSync", 0x200, Client, true, false, idSync),
        ROW('O', 'c', "SendObjectIdPair", 0x200, Host, false, false, idPair),
        ROW('O', 'C', "SendObjectIdTables", 0x300, Client, true, false, idTable),
        ROW('O', 'D', "SendObjectIdTables", 0x300, Client, true, false, deleteTable),
        ROW('O', 'd', "SendObjectDelete", 0x200, Host, false, false, objectDelete),
        ROW('O', 'P', "SendObjectPurge", 0x300, Client, true, false, objectPurge),
        ROW('P', 'U', "SendCharacterRequest", 0x200, Both, false, false, characterRequest),
        ROW('P', 'u', "SendCharacterData", 0x200, Both, false, false, characterData),
        ROW('P', 'D', "RequestCharacterDetails", 0x200, Both, false, false, detailsRequest),
        ROW('P', 'd', "SendCharacterDetails", 0x200, Both, false, true, details),
        ROW('Q', 'R', "SendPauseRequest", 0x200, Host, false, false, none),
        ROW('Q', 'A', "SendPauseAnnounce", 0x300, Client, true, false, none),
        ROW('R', 'D', "RequestResource", 0x200, Host, false, false, resourceRequest),
        ROW('R', 'R', "OnResourceRequest", 0x200, Client, true, false, resourceData),
        ROW('R', 'S', "SendAreaLoaded", 0x300, Both, false, false, areaLoaded),
        // Nothing sends a copy; the host takes the few types it may hold.
        ROW('R', 'C', nullptr, 0, Host, false, false, resourceCopy),
        ROW('S', 'R', "SendSyncRequest", 0x300, Client, true, false, syncRequest),
        ROW('S', 'S', "SendSyncPoint", 0x200, Both, false, false, syncPoint),
        ROW('T', 't', "SendWorldTime", 0x300, Client, true, false, gameState),
        ROW('T', 'c', "SendWorldTimeChange", 0x200, Host, false, false, gameState),
        ROW('V', 's', "SendVersionInfo", 0xA00, Client, true, true, none),
        ROW('W', 'w', "SendWeather", 0x300, Client, true, false, gameState),
        ROW('X', 'R', "RequestAreaTransition", 0x200, Host, false, false, transition),
        ROW('X', 'r', "OnAreaTransitionRequest", 0x200, Client, true, false, transition),
        ROW('X', 'A', "SendAreaTransitionAnnounce", 0x300, Client, true, false, transition),
        ROW('X', 'P', "SendAreaTransitionParty", 0x200, Host, false, false, transition),
        ROW('b', 'c', "SendCharacterSlotSync", 0x200, Host, false, false, gameState),
        ROW('b', 'C', "SendCharacterSlotSyncBroadcast", 0x300, Client, true, false, gameState),
        ROW('j', 'E', "SendJournalEntry", 0x200, Host, false, false, gameState),
        ROW('j', 'A', "SendJournalEntryBroadcast", 0x300, Client, true, false, gameState),
        ROW('j', 'd', "SendJournalState", 0x200, Host, false, false, gameState),
        ROW('j', 'D', "SendJournalStateBroadcast", 0x300, Client, true, false, gameState),
        ROW('j', 'r', "SendJournalRemove", 0x200, Host, false, false, gameState),
        ROW('j', 'R', "SendJournalRemoveBroadcast", 0x300, Client, true, false, gameState),
        ROW('j', 'u', "SendJournalUserEntry", 0x200, Host, false, false, gameState),
        ROW('j', 'U', "SendJournalUserEntryBroadcast", 0x300, Client, true, false, gameState),
        ROW('j', 'c', "SendJournalUserEntryChange", 0x200, Host, false, false, gameState),
        ROW('j', 'C', "SendJournalUserEntryChangeBroadcast", 0x300, Client, true, false, gameState),
        ROW('k', 's', "SendAreaStateK", 0x300, Client, true, false, none),
        ROW('k', 'r', "SendAreaStateKReply", 0x200, Host, false, false, none),
        ROW('k', 'd', "SendAreaStateKDone", 0x300, Client, true, false, none),
        ROW('m', 'r', "SendTravelRequest", 0x200, Host, false, false, none),
        ROW('m', 'c', "SendTravelCancel", 0x200, Host, false, false, none),
        ROW('m', 's', "SendTravelSelect", 0x300, Client, true, false, none),
        ROW('m', 'Q', "SendTravelSaveLoad", 0x300, Client, true, false, none),
        ROW('m', 'a', "SendTravelToArea", 0x300, Client, true, false, none),
        ROW('m', 'R', "SendRevealArea", 0x300, Client, true, false, none),
        ROW('p', 'R', "SendPartyJoinRequest", 0x200, Host, false, false, none),
        ROW('p', 'A', "SendPartyJoinAnnounce", 0x300, Client, true, false, none),
        ROW('p', 'P', "SendPartyProceed", 0x300, Client, true, false, none),
        ROW('q', 'r', "SendWorldModeRequest", 0x200, Host, false, false, none),
        ROW('q', 's', "SendWorldModeAnnounce", 0x300, Client, true, false, none),
        ROW('r', 'R', "SendRestRequest", 0x200, Host, false, false, gameState),
        ROW('r', 'A', "SendRestAnnounce", 0x300, Client, true, false, gameState),
        ROW('s', 'R', "SendStateSRequest", 0x200, Host, false, false, barrierRequest),
        ROW('s', 'P', "SendStateSProceed", 0x200, Client, true, false, barrierProceed),
        ROW('t', 'r', "SendTextScreenRequest", 0x200, Host, false, false, none),
        ROW('t', 'a', "SendTextScreenAnnounce", 0x300, Client, true, false, none),
        ROW('t', 'c', "SendTextScreenContinue", 0x300, Client, true, false, none),
        ROW('x', 'R', "RequestAreaTransition2", 0x200, Host, false, false, transition),
        ROW('x', 'r', "OnAreaTransition2Request", 0x200, Client, true, false, transition),
        ROW('x', 'A', "SendAreaTransition2Announce", 0x300, Client, true, false, transition),
    };
#undef ROW
    return kCodes;
}

const CPacketCode* CMultiplayerMessages::FindPacketCode(uint8_t nFamily, uint8_t nCode)
{
    // Row number + 1 by the two letters, made once: every packet looks its
    // row up.
    static const std::vector<uint8_t> s_index = [] {
        std::vector<uint8_t> index(0x10000, 0);
        const auto codes = GetPacketCodes();
        assert(codes.size() < 255);
        for (size_t i = 0; i < codes.size(); i++) {
            if (codes[i].m_nFamily == 'C') {
                for (int n = 0; n < 256; n++)
                    index[size_t('C' << 8 | n)] = uint8_t(i + 1);
            } else {
                index[size_t(codes[i].m_nFamily << 8 | codes[i].m_nCode)] = uint8_t(i + 1);
            }
        }
        return index;
    }();
    static const CPacketCode* const s_pRows = GetPacketCodes().data();
    const uint8_t nRow = s_index[size_t(nFamily << 8 | nCode)];
    return nRow != 0 ? &s_pRows[nRow - 1] : nullptr;
}

bool CMultiplayerMessages::IsHandledBeforeListing(uint8_t nFamily, uint8_t nCode)
{
    const CPacketCode* pRow = FindPacketCode(nFamily, nCode);
    return pRow != nullptr && pRow->m_bBeforeListing;
}

bool CMultiplayerMessages::DispatchPacket(int32_t nSenderSlot, const std::vector<uint8_t>& data)
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen() || data.empty())
        return false;
    CNetwork& network = g_pMesoth->GetNetwork();
    if (data[0] != 0xFF)
        return OnChat(nSenderSlot, data.data(), uint32_t(data.size()));
    if (data.size() < 3) {
        SDL_Log("Multiplayer: a game packet of %u bytes from player slot %d has no code; dropped",
                unsigned(data.size()), int(nSenderSlot));
        return false;
    }
    const CPacketCode* pRow = FindPacketCode(data[1], data[2]);
    const char* pszDrop = nullptr;
    if (pRow == nullptr)
        pszDrop = " is no known code";
    else if (nSenderSlot < 0 || nSenderSlot >= kMaxPlayers)
        pszDrop = " comes from no player";
    else if (pRow->m_eSide == EPacketSide::Host && !network.IsHost())
        pszDrop = " is handled by the host only";
    else if (pRow->m_eSide == EPacketSide::Client && network.IsHost())
        pszDrop = " is handled by the clients only";
    else if (pRow->m_bFromHost && !network.IsHost() && !IsFromHost(nSenderSlot))
        pszDrop = ", who is not the host";
    else if (pRow->m_pfnHandler == nullptr)
        pszDrop = " has no handler yet";
    if (pszDrop != nullptr) {
        SDL_Log("Multiplayer: %s from player slot %d%s; dropped", CodeText(data[1], data[2]).c_str(),
                int(nSenderSlot), pszDrop);
        return false;
    }
    // One packet per nesting depth (a handler that waits dispatches again),
    // its payload's room kept from packet to packet.
    const size_t nDepth = size_t(m_nHandlingPacket);
    if (m_scratchPackets.size() <= nDepth)
        m_scratchPackets.resize(nDepth + 1);
    CPacket& packet = m_scratchPackets[nDepth];
    packet.m_nPlayerId = network.GetPlayerID(nSenderSlot);
    packet.m_nCode1 = data[1];
    packet.m_nCode2 = data[2];
    packet.m_nFlags = CNetwork::kSendReliable;
    packet.m_bRaw = false;
    packet.m_payload.assign(data.begin() + 3, data.end());
    SetHandlingPacket(true);
    const bool bTaken = pRow->m_pfnHandler(*this, nSenderSlot, packet);
    SetHandlingPacket(false);
    return bTaken;
}
