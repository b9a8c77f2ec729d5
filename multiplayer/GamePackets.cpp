// The game-state packets of a session: the world clock, the journal and
// the character biographies. The host decides: a client asks with a
// request, the host applies it and sends every player a copy, and a client
// applies the copy with the applying-broadcast flag set so that nothing
// goes back.

#include <SDL_log.h>

#include <vector>

#include "app/OstrelMesoth.h"
#include "foundation/ByteOrder.h"
#include "game/GameJournal.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "screens/ScreenWorld.h"

namespace {

CNetwork* OpenNetwork()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

CVisGame* Game()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

void PutU8(std::vector<uint8_t>& out, uint8_t v)
{
    out.push_back(v);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const CString& strText)
{
    uint32_t nLength = uint32_t(strText.GetLength());
    PutU32(out, nLength);
    const char* p = strText;
    out.insert(out.end(), p, p + nLength);
}

// Reads a payload front to back; every read past its end fails, and the
// reader stays failed.
class CPayloadReader {
public:
    explicit CPayloadReader(const std::vector<uint8_t>& payload) : m_payload(payload) {}
    uint8_t U8() { return Take(1) ? m_payload[m_nAt - 1] : 0; }
    uint16_t U16() { return Take(2) ? ReadLE16(&m_payload[m_nAt - 2]) : 0; }
    uint32_t U32() { return Take(4) ? ReadLE32(&m_payload[m_nAt - 4]) : 0; }
    // A u32 length and that many bytes of text.
    CString Text()
    {
        uint32_t nLength = U32();
        if (!m_bOk || nLength > m_payload.size() - m_nAt) {
            m_bOk = false;
            return CString();
        }
        const char* p = reinterpret_cast<const char*>(m_payload.data() + m_nAt);
        m_nAt += nLength;
        return CString(p, int(nLength));
    }
    // Every byte was read and none was missing.
    bool Complete() const { return m_bOk && m_nAt == m_payload.size(); }

private:
    bool Take(size_t n)
    {
        if (!m_bOk || n > m_payload.size() - m_nAt) {
            m_bOk = false;
            return false;
        }
        m_nAt += n;
        return true;
    }

    const std::vector<uint8_t>& m_payload;
    size_t m_nAt = 0;
    bool m_bOk = true;
};

void LogDropped(const CPacket& packet)
{
    SDL_Log("Multiplayer: packet '%c','%c' of %u bytes does not fit its layout; dropped", packet.m_nCode1,
            packet.m_nCode2, unsigned(packet.m_payload.size()));
}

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
    std::vector<uint8_t> payload;
    PutU32(payload, nTime);
    PutU8(payload, bJump);
    return SendCopy('T', 't', std::move(payload));
}

bool CMultiplayerMessages::SendWorldTimeChange(uint32_t nTicks)
{
    std::vector<uint8_t> payload;
    PutU32(payload, nTicks);
    return SendRequest('T', 'c', std::move(payload));
}

bool CMultiplayerMessages::SendJournalEntry(bool bCopy, uint32_t nStrref, uint32_t nChapter, uint32_t nTime,
                                            uint16_t nKind)
{
    std::vector<uint8_t> payload;
    PutU32(payload, nStrref);
    PutU32(payload, nChapter);
    PutU32(payload, nTime);
    PutU16(payload, nKind);
    return bCopy ? SendCopy('j', 'A', std::move(payload)) : SendRequest('j', 'E', std::move(payload));
}

bool CMultiplayerMessages::SendJournalFinished(bool bCopy, uint32_t nStrref)
{
    std::vector<uint8_t> payload;
    PutU32(payload, nStrref);
    return bCopy ? SendCopy('j', 'D', std::move(payload)) : SendRequest('j', 'd', std::move(payload));
}

bool CMultiplayerMessages::SendJournalRemove(bool bCopy, uint32_t nStrref)
{
    std::vector<uint8_t> payload;
    PutU32(payload, nStrref);
    return bCopy ? SendCopy('j', 'R', std::move(payload)) : SendRequest('j', 'r', std::move(payload));
}

bool CMultiplayerMessages::SendJournalNote(bool bCopy, const CString& strText, uint8_t nMask, uint32_t nChapter,
                                           uint32_t nTime, uint32_t nPosition, uint16_t nKind, uint32_t nStrref)
{
    std::vector<uint8_t> payload;
    PutText(payload, strText);
    PutU8(payload, nMask);
    PutU32(payload, nChapter);
    PutU32(payload, nTime);
    PutU32(payload, nPosition);
    PutU16(payload, nKind);
    PutU32(payload, nStrref);
    return bCopy ? SendCopy('j', 'U', std::move(payload)) : SendRequest('j', 'u', std::move(payload));
}

bool CMultiplayerMessages::SendJournalNoteChange(bool bCopy, const CString& strText, uint8_t nMask,
                                                 uint32_t nChapter, uint32_t nIndex)
{
    std::vector<uint8_t> payload;
    PutText(payload, strText);
    PutU8(payload, nMask);
    PutU32(payload, nChapter);
    PutU32(payload, nIndex);
    return bCopy ? SendCopy('j', 'C', std::move(payload)) : SendRequest('j', 'c', std::move(payload));
}

bool CMultiplayerMessages::SendCharacterSlotSync(uint8_t nSlot, const CString& strText)
{
    std::vector<uint8_t> payload;
    PutText(payload, strText);
    PutU8(payload, nSlot);
    return SendRequest('b', 'c', std::move(payload));
}

bool CMultiplayerMessages::SendCharacterSlotSyncBroadcast(uint8_t nSlot, const CString& strText)
{
    std::vector<uint8_t> payload;
    PutText(payload, strText);
    PutU8(payload, nSlot);
    return SendCopy('b', 'C', std::move(payload));
}

bool CMultiplayerMessages::OnGameStatePacket(int32_t nSenderSlot, const CPacket& packet)
{
    switch (packet.m_nCode1) {
    case 'T':
        if (packet.m_nCode2 != 'c' && packet.m_nCode2 != 't')
            return false;
        OnWorldTimePacket(packet);
        return true;
    case 'j':
        OnJournalPacket(packet);
        return true;
    case 'b':
        if (packet.m_nCode2 != 'c' && packet.m_nCode2 != 'C')
            return false;
        OnBiographyPacket(nSenderSlot, packet);
        return true;
    default:
        return false;
    }
}

void CMultiplayerMessages::OnWorldTimePacket(const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    CTimerWorld& timer = pGame->GetWorldTimer();
    CPayloadReader reader(packet.m_payload);
    if (packet.m_nCode2 == 'c') {
        uint32_t nTicks = reader.U32();
        if (!reader.Complete())
            return LogDropped(packet);
        if (pNetwork->IsHost())
            timer.AddGameTime(nTicks);
        return;
    }
    uint32_t nTime = reader.U32();
    uint8_t bJump = reader.U8();
    if (!reader.Complete())
        return LogDropped(packet);
    if (pNetwork->IsHost())
        return;
    uint32_t nOld = timer.GetGameTime();
    if (bJump == 1) {
        timer.SetGameTime(nTime);
        if (g_pOstrelMesoth->GetWorldScreen() != nullptr)
            g_pOstrelMesoth->GetWorldScreen()->AddPendingPassedTime(nTime - nOld);
    } else if (int32_t(nTime - nOld) > 5 || int32_t(nOld - nTime) > 5) {
        timer.SetGameTime(nTime);
    }
}

void CMultiplayerMessages::OnJournalPacket(const CPacket& packet)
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
    CGameJournal& journal = pGame->GetJournal();
    CPayloadReader reader(packet.m_payload);
    m_bApplyingBroadcast = bCopy ? 1 : 0;
    switch (nCode) {
    case 'E': case 'A': {
        uint32_t nStrref = reader.U32(), nChapter = reader.U32(), nTime = reader.U32();
        uint16_t nKind = reader.U16();
        if (reader.Complete())
            journal.AddEntryAt(nStrref, nChapter, nTime, nKind);
        else
            LogDropped(packet);
        break;
    }
    case 'd': case 'D': case 'r': case 'R': {
        uint32_t nStrref = reader.U32();
        if (!reader.Complete())
            LogDropped(packet);
        else if (nCode == 'd' || nCode == 'D')
            journal.SetEntryState(nStrref);
        else
            journal.RemoveEntry(nStrref);
        break;
    }
    case 'u': case 'U': {
        CString strText = reader.Text();
        uint8_t nMask = reader.U8();
        uint32_t nChapter = reader.U32(), nTime = reader.U32(), nPosition = reader.U32();
        uint16_t nKind = reader.U16();
        uint32_t nStrref = reader.U32();
        if (reader.Complete())
            journal.AddUserEntry(strText, nPosition, nChapter, nTime, nMask, nKind, nStrref);
        else
            LogDropped(packet);
        break;
    }
    case 'c': case 'C': {
        CString strText = reader.Text();
        uint8_t nMask = reader.U8();
        uint32_t nChapter = reader.U32(), nIndex = reader.U32();
        if (reader.Complete())
            journal.ChangeUserEntry(nIndex, strText, nChapter, nMask);
        else
            LogDropped(packet);
        break;
    }
    default:
        break;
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
    if (bCopy == pNetwork->IsHost())
        return;
    CPayloadReader reader(packet.m_payload);
    CString strText = reader.Text();
    uint8_t nSlot = reader.U8();
    if (!reader.Complete())
        return LogDropped(packet);
    // A player changes only the biography of a character it controls.
    if (!bCopy && (nSlot >= CVisGame::kMaxPartySize ||
                   pGame->GetMultiplayerSettings().GetCharacterController(nSlot) != nSenderSlot)) {
        SDL_Log("Multiplayer: biography of portrait slot %u from player slot %d, who does not control it; dropped",
                unsigned(nSlot), int(nSenderSlot));
        return;
    }
    m_bApplyingBroadcast = bCopy ? 1 : 0;
    pGame->SetCharacterBiography(nSlot, strText);
    m_bApplyingBroadcast = 0;
}
