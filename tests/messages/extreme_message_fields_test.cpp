// Every message class a peer can send, built with every integer field at
// one end of its range (a filling reader), marshalled and handed to the host
// as a client's packet, then run with what it posts: no message may
// overflow, read out of bounds or fault on the way. Its object ids name each
// of a fresh area's creature, door and container in turn, so that the run
// gets past its lookups.
//
// Subtypes skipped (no message class, so no wire form; a packet of one is
// dropped): 22-25, 60, 74, 83, 84, 87, 95, 97, 100, 102, 103, 110, 119,
// 126 and 136-255. Every subtype that has a class is swept.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/area_writer.h"
#include "area/ostar1_area.h"
#include "message_fixture.h"
#include "resource/ResRef.h"
#include "messages/MessageWire.h"
#include "messages/ObjectMessage.h"
#include "multiplayer/MultiplayerMessages.h"

namespace extreme_message_test {

constexpr uint32_t kExtremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
constexpr const char* kText = "OSTAR1";

// A clock that runs ten seconds a reading and a sleep that does not: the
// waits of a session (a save's, a move's) time out at once.
uint32_t FastClock()
{
    static uint32_t s_nNow = 0;
    return s_nNow += 10000;
}
void NoSleep(uint32_t) {}

class ExtremeMessageFields : public MessageTest, public testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        Start();
        CMultiplayerMessages::SetWaitClock(FastClock);
        CVisGame::SetTransitionClock(FastClock, NoSleep);
        CVisGame::SetSaveWaitClock(FastClock);
    }
    void TearDown() override
    {
        // The game goes before the screens it would look at while it goes.
        if (m_pGame != nullptr) {
            m_pApp->GetNetwork().CloseSession(true);
            Handler().FlushQueue();
            m_pGame->DestroyGame(0, 0);
            m_pGame->SetGameLoaded(0);
        }
        CMultiplayerMessages::SetWaitClock(nullptr);
        CVisGame::SetTransitionClock(nullptr, nullptr);
        CVisGame::SetSaveWaitClock(nullptr);
        MessageTest::TearDown();
    }

    // A game of its own for each message: this machine in m_nLocalSlot of
    // a session (0 the host, 1 a client), showing the fixture area.
    CGameArea& ResetGame()
    {
        m_pApp->GetNetwork().CloseSession(true);
        Handler().FlushQueue();
        m_pGame->DestroyGame(0, 0);
        m_pGame->SetGameLoaded(1);
        m_pGame->SetPaused(0);
        OpenSession(m_nLocalSlot);
        static const area_writer::Bytes s_bytes = area_writer::Write(area_fixture::MakeArea());
        auto* pArea = new CGameArea(0);
        CResRef name;
        name = kText;
        pArea->SetResRef(name);
        EXPECT_TRUE(pArea->LoadFromData(s_bytes.data(), uint32_t(s_bytes.size())));
        m_pGame->SetArea(0, pArea);
        m_pGame->SetVisibleArea(0);
        return *pArea;
    }

    static std::vector<int32_t> Targets(const CGameArea& area)
    {
        std::vector<int32_t> ids;
        for (const auto& p : area.GetActors())
            ids.push_back(p->GetId());
        for (const auto& p : area.GetDoors())
            ids.push_back(p->GetId());
        for (const auto& p : area.GetContainers())
            ids.push_back(p->GetId());
        return ids;
    }

    // The message of the subtype filled with the word and the object, sent
    // as the client's packet; false when the class refuses the word (a
    // path node past the grid, an image size other than its own). Its
    // bytes are sent all the same: the writer puts what it must (the
    // image size among them), and the receiver refuses what it refuses.
    bool Send(uint8_t nSubtype, uint32_t nValue, int32_t nObject, int32_t nOnly = -1)
    {
        CMessageFill fill;
        fill.m_nValue = nValue;
        fill.m_nOnly = nOnly;
        fill.m_nObject = nObject;
        fill.m_pszText = kText;
        std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(nSubtype));
        CMessageWire wire(fill);
        const bool bBuilt = pMessage->Unmarshal(wire);
        m_nFields = wire.GetFilledFields();
        std::vector<uint8_t> packet = {0xFF, 'C', nSubtype};
        std::vector<uint8_t> payload;
        pMessage->Marshal(payload);
        packet.insert(packet.end(), payload.begin(), payload.end());
        // The host hears from a client, a client from the host.
        const int32_t nSender = m_nLocalSlot == 0 ? 1 : 0;
        const bool bRead = Handler().ReceiveObjectMessage(nSender, packet.data(), uint32_t(packet.size()));
        // What a class built it must read back from its own bytes.
        if (bBuilt)
            EXPECT_TRUE(bRead) << "subtype " << int(nSubtype) << " value " << nValue;
        Handler().Update();
        Handler().Update();
        return bBuilt;
    }

    int32_t m_nLocalSlot = 0;  // this machine's slot in the session
    int32_t m_nFields = 0;     // the integer fields the last message sent was built with
};

// One word a test, in every integer field of every class at once and in
// each field alone (the others 1), received by the host and by a client.
TEST_P(ExtremeMessageFields, EveryMessageClassTakesTheWordInEveryField)
{
    const uint32_t nValue = GetParam();
    int nSent = 0;
    for (int nSubtype = 0; nSubtype < 256; nSubtype++) {
        std::unique_ptr<CObjectMessage> pProbe(CObjectMessage::Create(uint8_t(nSubtype)));
        if (pProbe == nullptr)
            continue;
        for (int32_t nSlot : {0, 1}) {
            m_nLocalSlot = nSlot;
            const size_t nTargets = Targets(ResetGame()).size();
            ASSERT_GE(nTargets, 3u);
            for (size_t n = 0; n < nTargets; n++) {
                // Fresh objects for each: a message may delete or move its target.
                const std::vector<int32_t> targets = Targets(ResetGame());
                // Named on the error stream first: a sanitizer report ends
                // the process before an assertion could.
                std::fprintf(stderr, "sweep: subtype %d value 0x%x object %zu slot %d\n", nSubtype, nValue, n,
                             nSlot);
                nSent += Send(uint8_t(nSubtype), nValue, targets[n % targets.size()]) ? 1 : 0;
            }
            // Each field alone, at the creature: a word that one field
            // refuses does not hide the others.
            for (int32_t nOnly = 0, nFields = m_nFields; nOnly < nFields; nOnly++) {
                const std::vector<int32_t> targets = Targets(ResetGame());
                std::fprintf(stderr, "sweep: subtype %d value 0x%x field %d slot %d\n", nSubtype, nValue, nOnly,
                             nSlot);
                Send(uint8_t(nSubtype), nValue, targets.front(), nOnly);
            }
        }
    }
    EXPECT_GT(nSent, 100);
}

// The sweep's path reaches the runs: a happiness message built so sets the
// creature's happiness to the word's low 16 bits.
TEST_P(ExtremeMessageFields, FilledMessageRunsOnItsTarget)
{
    const uint32_t nValue = GetParam();
    CGameArea& area = ResetGame();
    CGameSprite* pSprite = area.GetActors().front().get();
    ASSERT_TRUE(Send(CMessageSetHappiness::kSubtype, nValue, pSprite->GetId()));
    EXPECT_EQ(pSprite->GetHappiness(), int16_t(nValue));
}

// The filling reader gives every kind of field what the fill says: each
// integer the word cut to its width, each block the word byte by byte, and
// refuses a run of integers the word breaks the limit of, as a reader of
// those bytes would.
TEST(ExtremeMessageFieldsFill, FillingReaderGivesEachFieldItsKind)
{
    CMessageFill fill;
    fill.m_nValue = 0x80000102;
    fill.m_nObject = 7;
    fill.m_nCount = 2;
    fill.m_pszText = "OSTAR1";
    CMessageWire wire(fill);
    uint8_t n8 = 0;
    uint16_t n16 = 0;
    int32_t n32 = 0, nObject = -1;
    uint16_t nCount = 0;
    CString strText;
    CResRef name;
    uint8_t block[6] = {};
    wire.Int(n8), wire.Int(n16), wire.Int(n32), wire.Object(nObject);
    wire.Count(nCount, 1000);
    wire.String(strText), wire.ResRef(name), wire.Bytes(block, sizeof(block));
    const uint8_t* pBlock = wire.ReadBlock(5);
    EXPECT_EQ(n8, 0x02);
    EXPECT_EQ(n16, 0x0102);
    EXPECT_EQ(uint32_t(n32), 0x80000102u);
    EXPECT_EQ(nObject, 7);
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(std::string(strText), "OSTAR1");
    EXPECT_TRUE(name == "OSTAR1");
    EXPECT_EQ(std::vector<uint8_t>(block, block + 6), (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x80, 0x02, 0x01}));
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock[3], 0x80);
    EXPECT_TRUE(wire.IsComplete());

    uint32_t values[2] = {};
    wire.Ints32(values, 2, 0x80000000);
    EXPECT_EQ(values[1], 0x80000102u);
    EXPECT_FALSE(wire.IsOk());
    EXPECT_EQ(wire.GetFilledFields(), 6);  // three integers, two blocks, one run; not the count

    // One field alone takes the word, the others the other value.
    fill.m_nOnly = 1;
    fill.m_nOther = 5;
    CMessageWire one(fill);
    n8 = 0, n16 = 0, n32 = 0;
    one.Int(n8), one.Int(n16), one.Int(n32);
    EXPECT_EQ(n8, 5);
    EXPECT_EQ(n16, 0x0102);
    EXPECT_EQ(n32, 5);
}

INSTANTIATE_TEST_SUITE_P(Words, ExtremeMessageFields, testing::ValuesIn(kExtremes));

}  // namespace extreme_message_test
