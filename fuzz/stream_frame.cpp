// Any bytes, in any splits, through a tunnel connection's stream handler:
// the first bytes choose where the stream cuts its pieces and how much it
// takes of each write, the rest are the stream. Nothing may read past a
// piece or a packet, and an announced length never allocates past the
// bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../tests/multiplayer/stream_tunnel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 4)
        return 0;
    auto pStream = std::make_shared<CScriptedStream>();
    CTestStreamHandler handler;
    pStream->SetEventHandler(&handler);
    handler.OnStreamEvent(pStream, DPSTREAM_OPEN);
    DPConnectionJingle* pConnection = handler.Connection(pStream);
    const uint8_t nCut = uint8_t(pData[0] | 1);
    const size_t nBudget = pData[1];
    const uint8_t nEvents = pData[2];
    size_t nAt = 3;
    while (nAt < nSize) {
        const size_t nPiece = std::min<size_t>(nCut, nSize - nAt);
        pStream->m_pieces.emplace_back(pData + nAt, pData + nAt + nPiece);
        nAt += nPiece;
        handler.OnStreamEvent(pStream, DPSTREAM_READ | (nEvents & DPSTREAM_CLOSE));
        // What was read goes straight back out, a budget at a time.
        while (std::unique_ptr<DPPacket> pPacket = pConnection->TakeData())
            pConnection->Send(std::move(pPacket), DPCHANNEL_DATA);
        while (std::unique_ptr<DPPacket> pPacket = pConnection->TakeControl())
            pConnection->Send(std::move(pPacket), DPCHANNEL_CONTROL);
        pStream->m_nBudget = nBudget;
        handler.OnStreamEvent(pStream, DPSTREAM_WRITE);
        if (pStream->m_bClosed)
            break;
    }
    pStream->m_nBudget = SIZE_MAX;
    handler.OnStreamEvent(pStream, DPSTREAM_WRITE);
    return 0;
}
