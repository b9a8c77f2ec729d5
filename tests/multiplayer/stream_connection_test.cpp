#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "stream_tunnel.h"

namespace {

struct SOpenTunnel {
    std::shared_ptr<CScriptedStream> m_pStream = std::make_shared<CScriptedStream>();
    CTestStreamHandler m_handler;
    DPConnectionJingle* m_pConnection = nullptr;
    SOpenTunnel()
    {
        m_pStream->SetEventHandler(&m_handler);
        m_handler.OnStreamEvent(m_pStream, DPSTREAM_OPEN);
        m_pConnection = m_handler.Connection(m_pStream);
    }
    void Feed(std::vector<StreamBytes> pieces)
    {
        for (StreamBytes& piece : pieces)
            m_pStream->m_pieces.push_back(std::move(piece));
        m_handler.OnStreamEvent(m_pStream, DPSTREAM_READ);
    }
};

StreamBytes Piece(const StreamBytes& bytes, size_t nFrom, size_t nTo)
{
    return StreamBytes(bytes.begin() + ptrdiff_t(nFrom), bytes.begin() + ptrdiff_t(std::min(nTo, bytes.size())));
}

TEST(StreamFrameAssembly, PiecesOfAnyCutMakeTheSamePackets)
{
    const StreamBytes payload = {'h', 'e', 'l', 'l', 'o'};
    const StreamBytes frame = Frame(payload, DPCHANNEL_DATA);
    struct SCase {
        const char* m_pszName;
        std::vector<size_t> m_cuts;  // where the frame is cut into pieces
    } cases[] = {
        {"whole", {}},
        {"header in 3 and 5", {3, 8}},
        {"byte by byte", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"header and a payload byte, then the rest", {9}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        SOpenTunnel tunnel;
        std::vector<StreamBytes> pieces;
        size_t nFrom = 0;
        for (const size_t nCut : c.m_cuts) {
            pieces.push_back(Piece(frame, nFrom, nCut));
            nFrom = nCut;
        }
        pieces.push_back(Piece(frame, nFrom, frame.size()));
        // A first read event with all but the last piece: nothing whole yet.
        StreamBytes last = pieces.back();
        pieces.pop_back();
        tunnel.Feed(pieces);
        EXPECT_EQ(tunnel.m_pConnection->NextDataSize(), 0u);
        tunnel.Feed({last});
        ASSERT_EQ(tunnel.m_pConnection->NextDataSize(), payload.size());
        std::unique_ptr<DPPacket> pPacket = tunnel.m_pConnection->TakeData();
        EXPECT_EQ(PacketBytes(*pPacket), payload);
        EXPECT_EQ(pPacket->m_nFlags, 0u);
        EXPECT_EQ(tunnel.m_pConnection->TakeData(), nullptr);
        EXPECT_EQ(tunnel.m_pConnection->GetReceivedCount(), 1u);
    }
}

TEST(StreamFrameAssembly, EmptyFramesControlBytesAndOversizedHeaders)
{
    SOpenTunnel tunnel;
    // An empty frame is a packet at once; any channel byte but 0 is control.
    StreamBytes stream = Frame({}, DPCHANNEL_DATA);
    const StreamBytes control = Frame({7}, 7);
    stream.insert(stream.end(), control.begin(), control.end());
    tunnel.Feed({stream});
    std::unique_ptr<DPPacket> pEmpty = tunnel.m_pConnection->TakeData();
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->m_nSize, 0u);
    std::unique_ptr<DPPacket> pControl = tunnel.m_pConnection->TakeControl();
    ASSERT_NE(pControl, nullptr);
    EXPECT_EQ(PacketBytes(*pControl), StreamBytes{7});
    EXPECT_TRUE(tunnel.m_handler.Closed().empty());

    // A header of 17 MiB closes the stream and posts the connection for
    // closing instead of allocating the block.
    const uint32_t n = 17u * 1024 * 1024;
    tunnel.Feed({{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24), 0, 0, 0, 0, 1, 2, 3}});
    EXPECT_TRUE(tunnel.m_pStream->m_bClosed);
    ASSERT_EQ(tunnel.m_handler.Closed().size(), 1u);
    EXPECT_EQ(tunnel.m_handler.Closed()[0], tunnel.m_pConnection);
    EXPECT_EQ(tunnel.m_pConnection->NextDataSize(), 0u);

    // A close event posts the connection too; the address is always "jingle".
    tunnel.m_handler.OnStreamEvent(tunnel.m_pStream, DPSTREAM_CLOSE);
    EXPECT_EQ(tunnel.m_handler.Closed().size(), 2u);
    char address[4];
    tunnel.m_pConnection->GetAddress(address, sizeof(address));
    EXPECT_STREQ(address, "jin");
}

TEST(StreamPendingWrites, WhatTheStreamRefusesGoesFirstAtTheNextWrite)
{
    SOpenTunnel tunnel;
    const StreamBytes first(100, 0xA1), second(10, 0xB2), control(3, 0xC3);
    tunnel.m_pConnection->Send(StreamPacket(first), DPCHANNEL_DATA);
    tunnel.m_pStream->m_nBudget = 50;  // the header and 42 bytes of the payload
    tunnel.m_handler.OnStreamEvent(tunnel.m_pStream, DPSTREAM_WRITE);
    EXPECT_EQ(tunnel.m_pStream->m_written.size(), 50u);
    EXPECT_EQ(tunnel.m_handler.GetPendingSize(tunnel.m_pStream.get()), 58u);

    // Later packets, control before data, wait behind the rest: nothing
    // jumps the queue even when the stream could take it.
    tunnel.m_pConnection->Send(StreamPacket(second), DPCHANNEL_DATA);
    tunnel.m_pConnection->Send(StreamPacket(control), DPCHANNEL_CONTROL);
    tunnel.m_pStream->m_nBudget = 30;
    tunnel.m_handler.OnStreamEvent(tunnel.m_pStream, DPSTREAM_WRITE);
    tunnel.m_pStream->m_nBudget = SIZE_MAX;
    tunnel.m_handler.OnStreamEvent(tunnel.m_pStream, DPSTREAM_WRITE);
    EXPECT_EQ(tunnel.m_handler.GetPendingSize(tunnel.m_pStream.get()), 0u);

    StreamBytes expected = Frame(first, DPCHANNEL_DATA);
    for (const StreamBytes& frame : {Frame(control, DPCHANNEL_CONTROL), Frame(second, DPCHANNEL_DATA)})
        expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(tunnel.m_pStream->m_written, expected);
    EXPECT_EQ(tunnel.m_pConnection->GetSentCount(), 3u);

    // A channel that does not exist drops the packet; a failing stream
    // closes the tunnel.
    tunnel.m_pConnection->Send(StreamPacket(second), 5);
    EXPECT_EQ(tunnel.m_pConnection->GetSentCount(), 3u);
    tunnel.m_pConnection->Send(StreamPacket(first), DPCHANNEL_DATA);
    tunnel.m_pStream->m_nBudget = 4;
    tunnel.m_handler.OnStreamEvent(tunnel.m_pStream, DPSTREAM_WRITE);
    tunnel.m_pStream->m_bFail = true;
    tunnel.m_handler.OnStreamEvent(tunnel.m_pStream, DPSTREAM_WRITE);
    EXPECT_TRUE(tunnel.m_pStream->m_bClosed);
    EXPECT_EQ(tunnel.m_handler.Closed().size(), 1u);
    EXPECT_EQ(tunnel.m_handler.GetPendingSize(tunnel.m_pStream.get()), 0u);
}

TEST(ChannelQueueLocks, NoPacketLostOrDoubledWhileBothThreadsWork)
{
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    SSocketSide sender(sockets[0]);
    SSocketSide receiver(sockets[1]);
    constexpr uint32_t kPackets = 100000;

    // The game thread sends on both channels while a second thread takes
    // what arrives at the other end: each channel keeps its own order.
    std::thread reader([&] {
        uint32_t nextData = 0, nextControl = 0;
        bool bInOrder = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while ((nextData < kPackets || nextControl < kPackets) && bInOrder && std::chrono::steady_clock::now() < deadline) {
            DPConnectionJingle* pConnection = receiver.m_pConnection;
            bool bAny = false;
            while (std::unique_ptr<DPPacket> p = pConnection->TakeControl()) {
                bInOrder = bInOrder && p->m_nSize == 4 && *reinterpret_cast<uint32_t*>(p->m_pData.get()) == nextControl;
                nextControl += 2;
                bAny = true;
            }
            if (pConnection->NextDataSize() != 0) {
                std::unique_ptr<DPPacket> p = pConnection->TakeData();
                bInOrder = bInOrder && p->m_nSize == 4 && *reinterpret_cast<uint32_t*>(p->m_pData.get()) == nextData + 1;
                nextData += 2;
                bAny = true;
            }
            if (!bAny)
                std::this_thread::yield();
        }
        EXPECT_TRUE(bInOrder);
        // Each counts the sender's numbers, two apart.
        EXPECT_EQ(nextData, kPackets);
        EXPECT_EQ(nextControl, kPackets);
    });
    for (uint32_t i = 0; i < kPackets; i++) {
        const StreamBytes bytes(reinterpret_cast<const uint8_t*>(&i), reinterpret_cast<const uint8_t*>(&i) + 4);
        sender.m_pConnection.load()->Send(StreamPacket(bytes), (i & 1) != 0 ? DPCHANNEL_DATA : DPCHANNEL_CONTROL);
    }
    reader.join();
    EXPECT_EQ(sender.m_pConnection.load()->GetSentCount(), kPackets);
    EXPECT_EQ(receiver.m_pConnection.load()->GetReceivedCount(), kPackets);
}

}  // namespace
