#include "multiplayer/dpwrapper/DPConnectionJingle.h"

#include <algorithm>
#include <cstring>

#include "multiplayer/dpwrapper/DPWorkerThread.h"

namespace {

void WriteHeader(uint8_t* pHeader, uint32_t nLength, uint8_t nChannel)
{
    pHeader[0] = uint8_t(nLength);
    pHeader[1] = uint8_t(nLength >> 8);
    pHeader[2] = uint8_t(nLength >> 16);
    pHeader[3] = uint8_t(nLength >> 24);
    pHeader[4] = nChannel;
    pHeader[5] = pHeader[6] = pHeader[7] = 0;
}

uint32_t ReadLength(const uint8_t* pHeader)
{
    return uint32_t(pHeader[0]) | uint32_t(pHeader[1]) << 8 | uint32_t(pHeader[2]) << 16 |
           uint32_t(pHeader[3]) << 24;
}

}  // namespace

DPConnectionJingle::DPConnectionJingle(std::shared_ptr<DPStream> pStream, std::string strPeer,
                                       DPWorkerThread* pWorker)
    : m_pStream(std::move(pStream)), m_strPeer(std::move(strPeer)), m_pWorker(pWorker)
{
}

void DPConnectionJingle::Push(Queue& queue, std::unique_ptr<DPPacket> pPacket)
{
    SDL_AtomicLock(&queue.m_lock);
    queue.m_packets.push_back(std::move(pPacket));
    SDL_AtomicUnlock(&queue.m_lock);
}

std::unique_ptr<DPPacket> DPConnectionJingle::Pop(Queue& queue)
{
    std::unique_ptr<DPPacket> pPacket;
    SDL_AtomicLock(&queue.m_lock);
    if (!queue.m_packets.empty()) {
        pPacket = std::move(queue.m_packets.front());
        queue.m_packets.pop_front();
    }
    SDL_AtomicUnlock(&queue.m_lock);
    return pPacket;
}

void DPConnectionJingle::Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel)
{
    if (m_pStream == nullptr || pPacket == nullptr)
        return;
    if (nChannel == DPCHANNEL_CONTROL)
        Push(m_outControl, std::move(pPacket));
    else if (nChannel == DPCHANNEL_DATA)
        Push(m_outData, std::move(pPacket));
    else
        return;  // no such channel: the packet is dropped
    ++m_nSent;
    if (m_pWorker != nullptr)
        m_pWorker->PostStreamEvent(m_pStream, DPSTREAM_WRITE);
}

std::unique_ptr<DPPacket> DPConnectionJingle::TakeData()
{
    return Pop(m_inData);
}

std::unique_ptr<DPPacket> DPConnectionJingle::TakeControl()
{
    return Pop(m_inControl);
}

uint32_t DPConnectionJingle::NextDataSize()
{
    uint32_t nSize = 0;
    SDL_AtomicLock(&m_inData.m_lock);
    if (!m_inData.m_packets.empty())
        nSize = m_inData.m_packets.front()->m_nSize;
    SDL_AtomicUnlock(&m_inData.m_lock);
    return nSize;
}

void DPConnectionJingle::Disconnect()
{
    if (m_pStream == nullptr)
        return;
    // The stream belongs to the worker's thread: the close runs there.
    if (m_pWorker != nullptr && m_pWorker->IsRunning())
        m_pWorker->PostStreamClose(m_pStream);
    else
        m_pStream->Close();
}

void DPConnectionJingle::GetAddress(char* pBuffer, uint32_t nSize)
{
    if (pBuffer == nullptr || nSize == 0)
        return;
    static const char kAddress[] = "jingle";
    const size_t nCopy = std::min<size_t>(nSize - 1, sizeof(kAddress) - 1);
    std::memcpy(pBuffer, kAddress, nCopy);
    pBuffer[nCopy] = '\0';
}

void DPConnectionJingle::AddIncoming(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel)
{
    Push(nChannel == DPCHANNEL_DATA ? m_inData : m_inControl, std::move(pPacket));
    ++m_nReceived;
}

std::unique_ptr<DPPacket> DPConnectionJingle::TakeOutgoing(uint8_t nChannel)
{
    return Pop(nChannel == DPCHANNEL_DATA ? m_outData : m_outControl);
}

DPConnectionJingle::ReadEnd DPConnectionJingle::ReadFrom(DPStream& stream)
{
    for (;;) {
        size_t nRead = 0;
        DPStreamResult result;
        if (m_pReading == nullptr) {
            result = stream.Read(m_header + m_nHeaderRead, kHeaderSize - m_nHeaderRead, nRead);
            if (result != DPStreamResult::kSuccess)
                return result == DPStreamResult::kBlock ? ReadEnd::kBlocked : ReadEnd::kEnded;
            m_nHeaderRead += nRead;
            if (m_nHeaderRead < kHeaderSize)
                continue;
            m_nHeaderRead = 0;
            const uint32_t nLength = ReadLength(m_header);
            if (nLength > kMaxPayload)
                return ReadEnd::kOversized;
            m_pReading = DPPacket::Create(nullptr, nLength, 0);
            if (m_pReading == nullptr)
                return ReadEnd::kOversized;
            m_nReadingChannel = m_header[4] != 0 ? DPCHANNEL_CONTROL : DPCHANNEL_DATA;
        } else {
            const uint32_t nWant = m_pReading->m_nSize - m_pReading->m_nFilled;
            result = stream.Read(m_pReading->m_pData.get() + m_pReading->m_nFilled, nWant, nRead);
            if (result != DPStreamResult::kSuccess)
                return result == DPStreamResult::kBlock ? ReadEnd::kBlocked : ReadEnd::kEnded;
            m_pReading->m_nFilled += uint32_t(std::min<size_t>(nRead, nWant));
        }
        // An empty frame is whole as soon as its header is.
        if (m_pReading != nullptr && m_pReading->IsComplete())
            AddIncoming(std::move(m_pReading), m_nReadingChannel);
    }
}

void DPStreamHandler::OnStreamEvent(const std::shared_ptr<DPStream>& pStream, uint32_t nEvents)
{
    if (pStream == nullptr)
        return;
    if ((nEvents & DPSTREAM_CLOSE) != 0) {
        if (DPConnectionJingle* pConnection = FindConnection(pStream))
            PostClose(pConnection);
        m_pending.erase(pStream.get());
    }
    if ((nEvents & DPSTREAM_OPEN) != 0)
        OpenConnection(pStream);
    if ((nEvents & DPSTREAM_READ) != 0) {
        if (DPConnectionJingle* pConnection = FindConnection(pStream)) {
            if (pConnection->ReadFrom(*pStream) == DPConnectionJingle::ReadEnd::kOversized) {
                DropStream(pStream, pConnection, "a frame longer than 16 MiB");
                return;
            }
        }
    }
    if ((nEvents & DPSTREAM_WRITE) != 0) {
        if (DPConnectionJingle* pConnection = FindConnection(pStream))
            WriteStream(pStream, pConnection);
    }
}

size_t DPStreamHandler::GetPendingSize(const DPStream* pStream) const
{
    const auto it = m_pending.find(pStream);
    return it == m_pending.end() ? 0 : it->second.Size();
}

void DPStreamHandler::DropStream(const std::shared_ptr<DPStream>& pStream, DPConnectionJingle* pConnection,
                                 const char* pszWhy)
{
    SDL_Log("Tunnel to %s closed: %s", pConnection->GetPeerAddress().c_str(), pszWhy);
    m_pending.erase(pStream.get());
    pStream->Close();
    PostClose(pConnection);
}

bool DPStreamHandler::FlushPending(DPStream& stream)
{
    const auto it = m_pending.find(&stream);
    if (it == m_pending.end())
        return true;
    Pending& pending = it->second;
    size_t nWritten = 0;
    const DPStreamResult result = stream.Write(pending.m_bytes.data() + pending.m_nOffset, pending.Size(), nWritten);
    if (result == DPStreamResult::kSuccess) {
        pending.m_nOffset += std::min(nWritten, pending.Size());
        if (pending.Size() == 0)
            m_pending.erase(it);
        return true;
    }
    if (result == DPStreamResult::kBlock)
        return true;  // all of it stays for the next write event
    m_pending.erase(it);  // a broken stream: what waited is lost
    return false;
}

bool DPStreamHandler::WriteOrQueue(DPStream& stream, const uint8_t* pBytes, size_t nSize)
{
    auto it = m_pending.find(&stream);
    size_t nDone = 0;
    if (it == m_pending.end() || it->second.Size() == 0) {
        while (nDone < nSize) {
            size_t nWritten = 0;
            const DPStreamResult result = stream.Write(pBytes + nDone, nSize - nDone, nWritten);
            if (result == DPStreamResult::kSuccess) {
                nDone += std::min(nWritten, nSize - nDone);
                continue;
            }
            if (result != DPStreamResult::kBlock)
                return false;
            break;
        }
        if (nDone == nSize)
            return true;
        it = m_pending.try_emplace(&stream).first;
    }
    // Behind what already waits, so the stream sees the order of writing.
    Pending& pending = it->second;
    if (pending.m_nOffset > 0 && pending.m_nOffset >= pending.m_bytes.size() / 2) {
        pending.m_bytes.erase(pending.m_bytes.begin(), pending.m_bytes.begin() + ptrdiff_t(pending.m_nOffset));
        pending.m_nOffset = 0;
    }
    pending.m_bytes.insert(pending.m_bytes.end(), pBytes + nDone, pBytes + nSize);
    return true;
}

void DPStreamHandler::WriteStream(const std::shared_ptr<DPStream>& pStream, DPConnectionJingle* pConnection)
{
    DPStream& stream = *pStream;
    if (!FlushPending(stream)) {
        DropStream(pStream, pConnection, "the stream failed");
        return;
    }
    for (const uint8_t nChannel : {DPCHANNEL_CONTROL, DPCHANNEL_DATA}) {
        while (std::unique_ptr<DPPacket> pPacket = pConnection->TakeOutgoing(nChannel)) {
            uint8_t header[DPConnectionJingle::kHeaderSize];
            WriteHeader(header, pPacket->m_nSize, nChannel);
            // A write that fails loses this packet; the next ones still try.
            if (WriteOrQueue(stream, header, sizeof(header)))
                WriteOrQueue(stream, pPacket->m_pData.get(), pPacket->m_nSize);
        }
    }
    if (GetPendingSize(pStream.get()) > kMaxPending)
        DropStream(pStream, pConnection, "the peer stopped reading");
}
