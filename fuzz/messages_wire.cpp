// Any bytes as a received object-message packet: the first byte is the
// subtype, the rest the payload. Reading must refuse what does not fit,
// and whatever is read must marshal again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "messages/ObjectMessage.h"
#include "messages/ObjectMessageHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x10000)
        return 0;
    std::vector<uint8_t> packet = {0xFF, 'C'};
    packet.insert(packet.end(), pData, pData + nSize);
    static CObjectMessageHandler s_handler;
    s_handler.ReceiveObjectMessage(0, packet.data(), uint32_t(packet.size()));

    std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(pData[0]));
    if (pMessage == nullptr || !pMessage->Unmarshal(pData + 1, uint32_t(nSize - 1)))
        return 0;
    std::vector<uint8_t> first;
    pMessage->Marshal(first);
    std::unique_ptr<CObjectMessage> pCopy(CObjectMessage::Create(pData[0]));
    if (!pCopy->Unmarshal(first.data(), uint32_t(first.size())))
        abort();
    std::vector<uint8_t> second;
    pCopy->Marshal(second);
    if (first != second)
        abort();
    return 0;
}
