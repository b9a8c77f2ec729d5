// Any bytes as the datagrams that one machine of an in-process session
// receives, each handed to the session's packet dispatch: every row of the
// code table, chat lines and the session's notices. The first byte chooses
// the machine (its value modulo 3: the host in slot 0, or the client in slot
// 1 or 2); then records of u8 head, u16 length and the bytes. The head's low
// bits give the sender slot (its value modulo 7, less one: -1 the notices of
// the session); with bit 0x80 the bytes' first byte picks a row of the code
// table and the rest are its payload (for family 'C' the second byte is the
// subtype); with bit 0x40 the bytes are also typed as a chat line. Every
// handler must check what it reads and whom it comes from, and the settings
// it takes marshal to a whole block again, and the sync ring stays sound.
// After each datagram the script barrier takes its step, as each tick of
// the host's world screen does. With bit 0x10 of the first byte this
// machine also waits for answers: before the records it asks for the
// dialog, a creature's move and the party's move through a region (on a
// client they stay outstanding, so the records' replies reach them), after
// them it asks again to take what came; and it asks another player's
// container for an item, answered with the last record's bytes as 'I','r'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ByteOrder.h"
#include "creature/Item.h"
#include "fuzz/fuzz_game.h"
#include "game/ObjectTable.h"
#include "multiplayer/MultiplayerMessages.h"

namespace {

// The host answers a client's resource request as a real host does, so a
// client that loads an area it lacks (on a notice, a move, a transition)
// gets it rather than waiting for ever: an area is the fixture area under
// the name asked for; anything else comes without data, which the client
// refuses, as it does the answer of a host that lacks the resource.
void AnswerAsHost(CPacketQueue& queue, const CPacket& sent)
{
    if (sent.m_nCode1 != 'R' || sent.m_nCode2 != 'D' || sent.m_payload.size() < 5 ||
        fuzz_game::App().GetNetwork().IsHost())
        return;
    const std::vector<uint8_t>& request = sent.m_payload;
    const uint32_t nType = ReadLE32(request.data());
    std::vector<uint8_t> answer = {uint8_t(request.size() - 4 < 8 ? request.size() - 4 : 8)};
    answer.insert(answer.end(), request.begin() + 4, request.begin() + 4 + answer[0]);
    static const area_writer::Bytes kNone;
    const area_writer::Bytes& data = nType == RES_TYPE_ARE ? fuzz_game::AreaBytes() : kNone;
    for (uint32_t v : {nType, uint32_t(data.size())})
        for (int i = 0; i < 4; i++)
            answer.push_back(uint8_t(v >> (8 * i)));
    answer.insert(answer.end(), data.begin(), data.end());
    queue.Inject(fuzz_game::kPlayers[0], 'R', 'R', answer);
}

// The bytes the item request's controller answers with.
std::vector<uint8_t> s_itemAnswer;

void AnswerItemRequest(CPacketQueue& queue, const CPacket& sent)
{
    if (sent.m_nCode1 == 'I' && sent.m_nCode2 == 'R')
        queue.Inject(sent.m_nPlayerId, 'I', 'r', s_itemAnswer);
    else
        AnswerAsHost(queue, sent);
}

// A client's requests that wait for the host's answer, asked (again).
void AskForConsent(CMultiplayerMessages& messages, const std::vector<int32_t>& targets)
{
    messages.RequestDialog(1);
    messages.RequestAreaTransition(targets[0], 300, 200, 3, "OSTAR2", "");
    messages.RequestAreaTransition2(targets[0], targets[2], "OSTAR2");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x20000)
        return 0;
    CGameArea& area = fuzz_game::ResetGame(pData[0] % 3);
    const bool bAsk = (pData[0] & 0x10) != 0;
    const std::vector<int32_t> targets = fuzz_game::Targets(area);
    COstrelMesoth& app = fuzz_game::App();
    CNetwork& network = app.GetNetwork();
    network.GetPacketQueue().SetPeer(AnswerAsHost);
    const std::vector<fuzz_game::CRecord> records = fuzz_game::SplitRecords(pData + 1, nSize - 1);
    // The host decides its own requests at once: only a client's wait.
    if (bAsk && !network.IsHost())
        AskForConsent(app.GetMultiplayerMessages(), targets);
    for (const fuzz_game::CRecord& record : records) {
        if (!network.IsSessionOpen())
            break;
        CMultiplayerMessages& messages = app.GetMultiplayerMessages();
        const int32_t nSender = int32_t((record.m_nHead & 0x3F) % 7) - 1;
        std::vector<uint8_t> datagram = record.m_bytes;
        if ((record.m_nHead & 0x80) != 0 && !datagram.empty()) {
            const auto codes = CMultiplayerMessages::GetPacketCodes();
            const CPacketCode& row = codes[datagram[0] % codes.size()];
            datagram[0] = row.m_nCode;
            if (row.m_nFamily == 'C') {
                datagram.erase(datagram.begin());
                if (datagram.empty())
                    datagram.push_back(0);
            }
            datagram.insert(datagram.begin(), {0xFF, row.m_nFamily});
        }
        if ((record.m_nHead & 0x40) != 0) {
            const std::string text(record.m_bytes.begin(), record.m_bytes.end());
            messages.SendChat(CString(text.c_str()));
        }
        messages.DispatchPacket(nSender, datagram);
        // The host's world screen steps the script barrier every tick.
        messages.UpdateScriptBarrier();
    }
    if (bAsk && network.IsSessionOpen()) {
        CMultiplayerMessages& messages = app.GetMultiplayerMessages();
        if (!network.IsHost())
            AskForConsent(messages, targets);
        // The container is run by the next player of the session.
        CGameObject* pChest = nullptr;
        const int32_t nController = fuzz_game::kPlayers[(network.GetLocalPlayerSlot() + 1) % 3];
        if (CObjectTable::GetObject(targets.back(), pChest) == 0) {
            pChest->SetControllingPlayer(nController);
            s_itemAnswer = records.empty() ? std::vector<uint8_t>() : records.back().m_bytes;
            network.GetPacketQueue().SetPeer(AnswerItemRequest);
            CItem* pHand = new CItem(CResRef() = "OSTAR1", 1, 0, 0, 0, 0);
            uint32_t nResult = 0;
            messages.RequestItem('G', targets.back(), 0, pHand, nResult, 1);
            delete pHand;
            network.GetPacketQueue().SetPeer(AnswerAsHost);
        }
        messages.ClearAreaTransitionFlags();
        messages.ClearAreaTransition2Flags();
        messages.SendDialogEnded();
    }
    // The sync ring's indexes stay inside it and every used entry names a
    // player slot.
    const CMultiplayerMessages& messages = app.GetMultiplayerMessages();
    if (messages.GetSyncReadIndex() >= CMultiplayerMessages::kSyncRingCapacity ||
        messages.GetSyncWriteIndex() >= CMultiplayerMessages::kSyncRingCapacity)
        abort();
    for (int i = 0; i < CMultiplayerMessages::kSyncRingCapacity; i++)
        if (messages.GetSyncRingSlot(i) >= CMultiplayerMessages::kMaxPlayers &&
            messages.GetSyncRingSlot(i) != CMultiplayerMessages::kSyncSlotFree)
            abort();
    // Whatever settings were taken marshal to a whole block again.
    std::vector<uint8_t> block;
    app.GetObjectGame()->GetMultiplayerSettings().Marshal(block);
    if (block.size() != CMultiplayerSettings::kMarshalSize || block[190] > 8)
        abort();
    return 0;
}
