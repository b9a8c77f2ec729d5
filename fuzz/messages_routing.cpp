// Any bytes as the object messages that one machine of an in-process session
// posts and the packets that reach it, through the object-message handler's
// routing: posted messages are queued, sent to the target's controller or to
// everybody by their routing kind; arrived packets run as object messages or
// go to the session's dispatch, and before this machine is admitted only the
// admission packets are taken. The first byte chooses the machine (its value
// modulo 3: the host in slot 0, or the client in slot 1 or 2) and whether it
// is admitted yet (bit 2 clear). Then records: u8 head, u16 length n, then u8 family, u8 code
// and the n - 2 bytes of payload. A head with bit 7 set posts the message of
// that code (the local-only post with bit 6 too); any other arrives from the
// player of slot head % 6. The handler then updates twice, so that messages
// posted by a run run too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_game.h"
#include "messages/ObjectMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x20000)
        return 0;
    const int32_t nLocalSlot = pData[0] % 3;
    fuzz_game::ResetGame(nLocalSlot);
    COstrelMesoth& app = fuzz_game::App();
    if ((pData[0] & 4) != 0)
        app.GetObjectGame()->GetMultiplayerSettings().SetListedId(nLocalSlot, 0);
    CObjectMessageHandler& handler = app.GetObjectMessageHandler();
    CPacketQueue& queue = app.GetNetwork().GetPacketQueue();
    for (const fuzz_game::CRecord& record : fuzz_game::SplitRecords(pData + 1, nSize - 1)) {
        if (record.m_bytes.size() < 2)
            continue;
        std::vector<uint8_t> payload(record.m_bytes.begin() + 2, record.m_bytes.end());
        if ((record.m_nHead & 0x80) == 0) {
            queue.Inject(fuzz_game::kPlayers[record.m_nHead % 6], record.m_bytes[0], record.m_bytes[1],
                         std::move(payload));
            continue;
        }
        std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(record.m_bytes[1]));
        if (pMessage != nullptr && pMessage->Unmarshal(payload.data(), uint32_t(payload.size())))
            handler.AddMessage(pMessage.release(), (record.m_nHead & 0x40) != 0);
    }
    handler.Update();
    handler.Update();
    return 0;
}
