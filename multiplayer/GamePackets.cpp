// The game-state packets of a session: the world clock, the weather, the
// journal and the character biographies. The host decides: a client asks
// with a request, the host applies it and sends every player a copy, and a
// client applies the copy with the applying-broadcast flag set so that
// nothing goes back.

#include <SDL_log.h>

#include <vector>

#include "app/OstrelMesoth.h"
#include "game/GameJournal.h"
#include "game/VisGame.h"
#include "multiplayer/GamePayloads.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "screens/world/ScreenWorld.h"

namespace {

using packet_access::LogDropped;
using packet_access::OpenNetwork;

}  // namespace

bool CMultiplayerMessages::SendRequest(uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || pNetwork->IsHost())
        return false;
    int32_t nHost = pNetwork->GetPlayerID(pNetwork->GetHostPlayerSlot());
    if (nHost == 0)
        return false;
    return pNetwork->SendSpecialMessage(nHost, CNetwork::kSendReliable, nCode1, nCode2, payload);
}

bool CMultiplayerMessages::SendCopy(uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll | CNetwork::kSendReliable, nCode1, nCode2, payload);
}

bool CMultiplayerMessages::SendWorldTime(uint32_t nTime, uint8_t bJump)
{
    return SendCopy('T', 't', game_payloads::Write(CWorldTimePayload{nTime, bJump}));
}

bool CMultiplayerMessages::SendWeather(uint16_t nWord)
{
    return SendCopy('W', 'w', game_payloads::WriteU16(nWord));
}

bool CMultiplayerMessages::SendWorldTimeChange(uint32_t nTicks)
{
    return SendRequest('T', 'c', game_payloads::WriteU32(nTicks));
}

bool CMultiplayerMessages::SendJournalEntry(bool bCopy, uint32_t nStrref, uint32_t nChapter, uint32_t nTime,
                                            uint16_t nKind)
{
    CPayload payload = game_payloads::Write(CJournalEntryPayload{nStrref, nChapter, nTime, nKind});
    return bCopy ? SendCopy('j', 'A', std::move(payload)) : SendRequest('j', 'E', std::move(payload));
}

bool CMultiplayerMessages::SendJournalFinished(bool bCopy, uint32_t nStrref)
{
    return bCopy ? SendCopy('j', 'D', game_payloads::WriteU32(nStrref))
                 : SendRequest('j', 'd', game_payloads::WriteU32(nStrref));
}

bool CMultiplayerMessages::SendJournalRemove(bool bCopy, uint32_t nStrref)
{
    return bCopy ? SendCopy('j', 'R', game_payloads::WriteU32(nStrref))
                 : SendRequest('j', 'r', game_payloads::WriteU32(nStrref));
}

bool CMultiplayerMessages::SendJournalNote(bool bCopy, const CString& strText, uint8_t nMask, uint32_t nChapter,
                                           uint32_t nTime, uint32_t nPosition, uint16_t nKind, uint32_t nStrref)
{
    CPayload payload =
        game_payloads::Write(CJournalNotePayload{strText, nMask, nChapter, nTime, nPosition, nKind, nStrref});
    return bCopy ? SendCopy('j', 'U', std::move(payload)) : SendRequest('j', 'u', std::move(payload));
}

bool CMultiplayerMessages::SendJournalNoteChange(bool bCopy, const CString& strText, uint8_t nMask,
                                                 uint32_t nChapter, uint32_t nIndex)
{
    CPayload payload = game_payloads::Write(CJournalNoteChangePayload{strText, nMask, nChapter, nIndex});
    return bCopy ? SendCopy('j', 'C', std::move(payload)) : SendRequest('j', 'c', std::move(payload));
}

bool CMultiplayerMessages::SendCharacterSlotSync(uint8_t nSlot, const CString& strText)
{
    return SendRequest('b', 'c', game_payloads::Write(CBiographyPayload{strText, nSlot}));
}

bool CMultiplayerMessages::SendCharacterSlotSyncBroadcast(uint8_t nSlot, const CString& strText)
{
    return SendCopy('b', 'C', game_payloads::Write(CBiographyPayload{strText, nSlot}));
}

bool CMultiplayerMessages::OnGameStatePacket(int32_t nSenderSlot, const CPacket& packet)
{
    switch (packet.m_nCode1) {
    case 'T':
        if (packet.m_nCode2 != 'c' && packet.m_nCode2 != 't')
            return false;
        OnWorldTimePacket(nSenderSlot, packet);
        return true;
    case 'W':
        if (packet.m_nCode2 != 'w')
            return false;
        OnWeatherPacket(nSenderSlot, packet);
        return true;
    case 'j':
        OnJournalPacket(nSenderSlot, packet);
        return true;
    case 'b':
        if (packet.m_nCode2 != 'c' && packet.m_nCode2 != 'C')
            return false;
        OnBiographyPacket(nSenderSlot, packet);
        return true;
    case 'r':
        if (packet.m_nCode2 == 'R')
            return OnRestRequest(nSenderSlot, packet);
        return packet.m_nCode2 == 'A' && OnRestAnnounce(nSenderSlot, packet);
    default:
        return false;
    }
}

bool CMultiplayerMessages::IsCopyFromHost(int32_t nSenderSlot, const CPacket& packet) const
{
    if (IsFromHost(nSenderSlot))
        return true;
    SDL_Log("Multiplayer: copy '%c','%c' from player slot %d, who is not the host; dropped", packet.m_nCode1,
            packet.m_nCode2, int(nSenderSlot));
    return false;
}

void CMultiplayerMessages::OnWorldTimePacket(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    CTimerWorld& timer = pGame->GetWorldTimer();
    if (packet.m_nCode2 == 'c') {
        uint32_t nTicks;
        if (!game_payloads::ReadU32(packet.m_payload, nTicks))
            return LogDropped(packet);
        if (pNetwork->IsHost())
            timer.AddGameTime(nTicks);
        return;
    }
    CWorldTimePayload fields;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet);
    if (pNetwork->IsHost() || !IsCopyFromHost(nSenderSlot, packet))
        return;
    uint32_t nOld = timer.GetGameTime();
    if (fields.m_bJump == 1) {
        timer.SetGameTime(fields.m_nTime);
        if (g_pOstrelMesoth->GetWorldScreen() != nullptr)
            g_pOstrelMesoth->GetWorldScreen()->AddPendingPassedTime(fields.m_nTime - nOld);
    } else if (int32_t(fields.m_nTime - nOld) > 5 || int32_t(nOld - fields.m_nTime) > 5) {
        timer.SetGameTime(fields.m_nTime);
    }
}

void CMultiplayerMessages::OnWeatherPacket(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pNetwork == nullptr || pGame == nullptr || pWorld == nullptr)
        return;
    uint16_t nWord;
    if (!game_payloads::ReadU16(packet.m_payload, nWord))
        return LogDropped(packet);
    if (pNetwork->IsHost() || !IsCopyFromHost(nSenderSlot, packet))
        return;
    pWorld->GetWeather().SetFromNetwork(pGame->GetVisibleArea(), nWord);
}

void CMultiplayerMessages::OnJournalPacket(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    uint8_t nCode = packet.m_nCode2;
    // Requests go to the host, copies to the clients.
    bool bCopy = nCode == 'A' || nCode == 'D' || nCode == 'R' || nCode == 'U' || nCode == 'C';
    bool bRequest = nCode == 'E' || nCode == 'd' || nCode == 'r' || nCode == 'u' || nCode == 'c';
    if (!(bCopy && !pNetwork->IsHost()) && !(bRequest && pNetwork->IsHost()))
        return;
    if (bCopy && !IsCopyFromHost(nSenderSlot, packet))
        return;
    CGameJournal& journal = pGame->GetJournal();
    m_bApplyingBroadcast = bCopy ? 1 : 0;
    switch (nCode) {
    case 'E': case 'A': {
        CJournalEntryPayload fields;
        if (game_payloads::Read(packet.m_payload, fields))
            journal.AddEntryAt(fields.m_nStrref, fields.m_nChapter, fields.m_nTime, fields.m_nKind);
        else
            LogDropped(packet);
        break;
    }
    case 'd': case 'D': case 'r': case 'R': {
        uint32_t nStrref;
        if (!game_payloads::ReadU32(packet.m_payload, nStrref))
            LogDropped(packet);
        else if (nCode == 'd' || nCode == 'D')
            journal.SetEntryState(nStrref);
        else
            journal.RemoveEntry(nStrref);
        break;
    }
    case 'u': case 'U': {
        CJournalNotePayload f;
        if (!game_payloads::Read(packet.m_payload, f)) {
            LogDropped(packet);
        } else if (!bCopy && f.m_nStrref != CGameJournal::kNoStrref && !journal.HasEntry(f.m_nStrref)) {
            // A player's own text may stand in for a journal entry's, never
            // for any other string of the talk table: that would rewrite the
            // program's texts for every player.
            SDL_Log("Multiplayer: player %d asked for a note under string %u, which is no journal entry; dropped",
                    int(packet.m_nPlayerId), unsigned(f.m_nStrref));
        } else {
            journal.AddUserEntry(f.m_strText, f.m_nPosition, f.m_nChapter, f.m_nTime, f.m_nMask, f.m_nKind, f.m_nStrref);
        }
        break;
    }
    default: {  // 'c' and 'C'
        CJournalNoteChangePayload f;
        if (game_payloads::Read(packet.m_payload, f))
            journal.ChangeUserEntry(f.m_nIndex, f.m_strText, f.m_nChapter, f.m_nMask);
        else
            LogDropped(packet);
        break;
    }
    }
    m_bApplyingBroadcast = 0;
}

void CMultiplayerMessages::OnBiographyPacket(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    bool bCopy = packet.m_nCode2 == 'C';
    if (bCopy == pNetwork->IsHost() || (bCopy && !IsCopyFromHost(nSenderSlot, packet)))
        return;
    CBiographyPayload fields;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet);
    uint8_t nSlot = fields.m_nSlot;
    // A player changes only the biography of a character it controls.
    if (!bCopy && (nSlot >= CVisGame::kMaxPartySize ||
                   pGame->GetMultiplayerSettings().GetCharacterController(nSlot) != nSenderSlot)) {
        SDL_Log("Multiplayer: biography of portrait slot %u from player slot %d, who does not control it; dropped",
                unsigned(nSlot), int(nSenderSlot));
        return;
    }
    m_bApplyingBroadcast = bCopy ? 1 : 0;
    pGame->SetCharacterBiography(nSlot, fields.m_strText);
    m_bApplyingBroadcast = 0;
}
