// One client of a session on scripted packets: object messages are made,
// read and run with their references mapped to local objects; broken or
// unknown packets are dropped; other families reach the packet exchange.
// Also which packets a client hands to the host, and the post-update's
// session flags.
#include "message_fixture.h"

#include "game/RemoteIdMap.h"
#include "multiplayer/MultiplayerMessages.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A happiness message for the host's object of that remote id.
Bytes HappinessFields(int32_t nRemoteId, int16_t nValue)
{
    Bytes fields;
    PutU32(fields, 101);
    PutU32(fields, uint32_t(nRemoteId));
    PutU32(fields, 0);
    PutU32(fields, uint32_t(-1));
    fields.push_back(uint8_t(nValue));
    fields.push_back(uint8_t(nValue >> 8));
    return fields;
}

class MessageReceiveTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        Start();
        OpenSession(1);
        m_pSprite = MakeSprite(kHostPlayer);
        m_pSprite->SetRemoteObjectId(kRemoteId);
        m_pGame->GetRemoteIdMap().Add(kHostPlayer, kRemoteId, m_pSprite->GetId(), 0);
    }
    static constexpr int32_t kRemoteId = 0x50005;
    CGameSprite* m_pSprite = nullptr;
};

TEST_F(MessageReceiveTest, MessageReceiveRunsAfterTheQueueWithTheTargetMapped)
{
    std::string order;
    Packets().Inject(kHostPlayer, 'C', 44, HappinessFields(kRemoteId, -70));
    Packets().Inject(kHostPlayer, 'C', 44, HappinessFields(0x60006, 99));  // unknown there: no target
    Handler().AddMessage(new CMessageSetHappiness(12, -1, m_pSprite->GetId()), true);
    Handler().Update();
    EXPECT_EQ(m_pSprite->GetHappiness(), -70);  // the queued 12 first, then the packet
    EXPECT_FALSE(Packets().HasReceived());

    // A reference to the object comes back to the same local object.
    CMessageSetHappiness sent(5, -1, m_pSprite->GetId());
    Bytes bytes = Packet(sent);
    Bytes expected = HappinessFields(kRemoteId, 0);
    EXPECT_EQ(Bytes(bytes.begin() + 3, bytes.begin() + 11), Bytes(expected.begin(), expected.begin() + 8));
    EXPECT_TRUE(Handler().ReceiveObjectMessage(0, bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(m_pSprite->GetHappiness(), 5);
}

TEST_F(MessageReceiveTest, MessageReceiveDropsWhatDoesNotFitOrHasNoClass)
{
    Bytes fields = HappinessFields(kRemoteId, -70);
    fields.pop_back();
    Packets().Inject(kHostPlayer, 'C', 44, fields);
    for (uint8_t nSubtype : {22, 60, 126, 136, 200, 255})
        Packets().Inject(kHostPlayer, 'C', nSubtype, HappinessFields(kRemoteId, -70));
    Handler().Update();
    EXPECT_EQ(m_pSprite->GetHappiness(), 0);
    EXPECT_FALSE(Packets().HasReceived());
    const Bytes headOnly = {0xFF, 'C'};
    EXPECT_FALSE(Handler().ReceiveObjectMessage(0, headOnly.data(), uint32_t(headOnly.size())));
}

TEST_F(MessageReceiveTest, MessageReceiveHandsOtherFamiliesToTheExchange)
{
    Bytes deletion = {1, 0};
    PutU32(deletion, uint32_t(kHostPlayer));
    PutU32(deletion, uint32_t(kRemoteId));
    Packets().Inject(kHostPlayer, 'O', 'D', deletion);
    int32_t nId = m_pSprite->GetId();
    Handler().Update();
    CGameObject* pObject;
    EXPECT_NE(CObjectTable::GetObject(nId, pObject), 0);
}

TEST(AcceptsMessageTest, TheFifteenSubtypesOfFamilyCOnly)
{
    CObjectMessageHandler handler;
    const uint8_t accepted[] = {0, 1, 5, 8, 12, 18, 27, 28, 39, 40, 44, 45, 52, 57, 58};
    int nAccepted = 0;
    for (int n = 0; n < 256; n++) {
        const uint8_t packet[] = {0xFF, 'C', uint8_t(n), 0};
        bool bExpected = std::find(std::begin(accepted), std::end(accepted), n) != std::end(accepted);
        EXPECT_EQ(handler.AcceptsMessage(packet, 4), bExpected) << n;
        EXPECT_EQ(handler.AcceptsMessage(packet, 3), bExpected) << n;
        nAccepted += bExpected ? 1 : 0;
    }
    EXPECT_EQ(nAccepted, 15);
    const uint8_t other[] = {0xFF, 'O', 1};
    const uint8_t chat[] = {0x01, 'C', 1};
    const uint8_t good[] = {0xFF, 'C', 1};
    EXPECT_FALSE(handler.AcceptsMessage(other, 3));
    EXPECT_FALSE(handler.AcceptsMessage(chat, 3));
    EXPECT_FALSE(handler.AcceptsMessage(good, 2));
    EXPECT_FALSE(handler.AcceptsMessage(good, 0));
    EXPECT_FALSE(handler.AcceptsMessage(nullptr, 3));
}

TEST_F(MessageTest, HandlerPostUpdateResyncsAJoinedPlayerOnTheHost)
{
    Start();
    OpenSession(0);
    CGameSprite* pOwn = MakeSprite(kHostPlayer);
    CGameSprite* pTheirs = MakeSprite(kClientPlayer);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pOwn->GetId(), -1));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pTheirs->GetId(), -1));
    m_pGame->GetMultiplayerSettings().SetCharacterController(0, 0);
    m_pGame->GetMultiplayerSettings().SetCharacterController(1, 1);
    Packets().Clear();
    Packets().Inject(kClientPlayer, 'P', 'u', {1, 0, 0});  // its answer: no character there
    m_pGame->SetPlayerJoined(1);
    Handler().PostUpdate();
    EXPECT_EQ(m_pGame->GetPlayerJoined(), 0);
    EXPECT_TRUE(m_pGame->IsPaused());
    ASSERT_EQ(Packets().CountSent('P', 'U'), 1);  // its own character is not asked for
    const CPacket& request = Packets().GetSent().back();
    EXPECT_EQ(request.m_nPlayerId, kClientPlayer);
    EXPECT_EQ(request.m_payload, Bytes({1, 0}));
    EXPECT_EQ(Packets().CountSent('M', 'S'), 1);  // the settings go first
    EXPECT_EQ(Packets().GetSent().front().m_nCode1, 'M');

    // A client only clears the flag.
    m_pApp->GetNetwork().CloseSession(true);
    OpenSession(1);
    m_pGame->SetPaused(0);
    m_pGame->SetPlayerJoined(1);
    Handler().PostUpdate();
    EXPECT_EQ(m_pGame->GetPlayerJoined(), 0);
    EXPECT_FALSE(m_pGame->IsPaused());
    EXPECT_TRUE(Packets().GetSent().empty());
}

TEST_F(MessageTest, HandlerPostUpdateClosesARequestedOrEndedSession)
{
    Start();
    CMultiplayerMessages& exchange = m_pApp->GetMultiplayerMessages();
    for (bool bEnded : {false, true}) {
        OpenSession(1);
        Handler().PostUpdate();
        EXPECT_TRUE(m_pApp->GetNetwork().IsSessionOpen());
        if (bEnded)
            exchange.SetSessionEnded(true);
        else
            exchange.SetCloseRequested(true);
        Handler().PostUpdate();
        EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
        EXPECT_FALSE(exchange.IsCloseRequested());
        EXPECT_FALSE(exchange.IsSessionEnded());
    }
}

}  // namespace
