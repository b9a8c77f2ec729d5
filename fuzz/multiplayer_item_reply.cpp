// Feeds arbitrary bytes as the answer to an item exchange ('I','r') that the
// controller of a container or creature sends back: the answer is taken
// whole or refused whole. The first byte chooses whether the hand holds an
// item before; the rest is the payload. An answer that is not taken leaves
// the hand as it was; one that is taken puts the old item on the game's
// deletion queue and the new one (if any) in the hand, whose record is then
// read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "creature/Item.h"
#include "fuzz/fuzz_game.h"

namespace {

volatile uint32_t g_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x1000)
        return 0;
    COstrelMesoth& app = fuzz_game::App();
    CResRef held;
    held = "OSGLAIVE";
    CItem* pHand = (pData[0] & 1) != 0 ? new CItem(held, 1, 2, 3, 0, 0) : nullptr;
    CItem* const pBefore = pHand;
    CPacket packet;
    packet.m_nPlayerId = fuzz_game::kPlayers[1];
    packet.m_nCode1 = 'I';
    packet.m_nCode2 = 'r';
    packet.m_payload.assign(pData + 1, pData + nSize);
    uint32_t nResult = 0;
    const uint8_t bDone = app.GetMultiplayerMessages().ApplyItemReply(packet, pHand, nResult);
    if (bDone == 0 && pHand != pBefore)
        abort();
    if (pHand != nullptr) {
        uint8_t record[CItemRecord::kSize];
        pHand->GetItemRecord(record);
        uint32_t nSum = nResult;
        for (uint8_t b : record)
            nSum += b;
        g_nSink = nSum;
    }
    delete pHand;
    app.GetObjectGame()->DeleteQueuedObjects();
    return 0;
}
