// Any bytes as a received object-message packet, run against a small game.
// The first byte is the subtype; the second chooses this machine (bits 0-1:
// alone, the host, or the client in slot 1 or 2) and whether the reference of
// its target and of its source (bits 2-4 and 5-7, 0 for none) is put before
// the rest of the bytes, as one of the area's creatures, door or container, so
// that a run gets past its lookup. Reading must refuse what does not fit;
// whatever is read must marshal again and read back the same; running it, and
// the messages it posts, must not fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/fuzz_game.h"
#include "messages/ObjectMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2 || nSize > 0x10000)
        return 0;
    const int32_t nLocalSlot = int32_t(pData[1] & 3) - 1;  // -1 alone, 0 the host, 1 or 2 a client
    CGameArea& area = fuzz_game::ResetGame(nLocalSlot);
    const std::vector<int32_t> objects = fuzz_game::Targets(area);
    std::vector<uint8_t> packet = {0xFF, 'C', pData[0]};
    for (int nShift : {2, 5}) {
        size_t nChoice = (pData[1] >> nShift) & 7;
        if (nChoice != 0)
            fuzz_game::PutReference(packet, objects[(nChoice - 1) % objects.size()]);
    }
    packet.insert(packet.end(), pData + 2, pData + nSize);
    const uint8_t* pPayload = packet.data() + 3;
    const uint32_t nPayload = uint32_t(packet.size() - 3);

    std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(pData[0]));
    if (pMessage != nullptr && pMessage->Unmarshal(pPayload, nPayload)) {
        std::vector<uint8_t> first;
        pMessage->Marshal(first);
        std::unique_ptr<CObjectMessage> pCopy(CObjectMessage::Create(pData[0]));
        if (!pCopy->Unmarshal(first.data(), uint32_t(first.size())))
            abort();
        std::vector<uint8_t> second;
        pCopy->Marshal(second);
        if (first != second)
            abort();
    }
    // A client hears from the host, the host from a client.
    CObjectMessageHandler& handler = fuzz_game::App().GetObjectMessageHandler();
    handler.ReceiveObjectMessage(nLocalSlot == 0 ? 1 : 0, packet.data(), uint32_t(packet.size()));
    handler.Update();
    return 0;
}
