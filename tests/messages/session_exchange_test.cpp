// What the handler's per-frame dispatch does for the session beyond object
// messages: a player not yet admitted handles only the settings; the host's
// settings block reaches a client whole; the one dialog of the session is
// granted, refused, given back and withdrawn when nobody takes it; the host
// hands a departed player's objects over and sends the tables.
#include "message_fixture.h"

#include <functional>

#include "foundation/ByteOrder.h"
#include "game/GameOptions.h"
#include "game/RemoteIdMap.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Le32(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

class SessionExchangeTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        Start();
    }
    CMultiplayerSettings& Settings() { return m_pGame->GetMultiplayerSettings(); }
    CMultiplayerMessages& Exchange() { return m_pApp->GetMultiplayerMessages(); }
    // The payloads sent with that code, oldest first.
    std::vector<const CPacket*> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        std::vector<const CPacket*> packets;
        for (const CPacket& packet : Packets().GetSent()) {
            if (packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                packets.push_back(&packet);
        }
        return packets;
    }
    // The settings block that the host sends now.
    Bytes HostBlock()
    {
        Packets().Clear();
        EXPECT_TRUE(Exchange().SendSettings(CString()));
        std::vector<const CPacket*> sent = Sent('M', 'S');
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? Bytes() : sent[0]->m_payload;
    }
};

TEST_F(SessionExchangeTest, MessageReceiveTakesOnlyTheSettingsUntilListed)
{
    // The host's block lists the host and this client.
    OpenSession(0);
    Settings().SetListedId(2, 0);
    Bytes block = HostBlock();
    m_pApp->GetNetwork().CloseSession(true);

    OpenSession(1, false);
    auto injectGold = [&](int32_t nAmount) {
        Bytes gold = Packet(CMessageChangePartyGold(0, 1, nAmount, -1, -1));
        Packets().Inject(kHostPlayer, 'C', CMessageChangePartyGold::kSubtype, Bytes(gold.begin() + 3, gold.end()));
    };
    injectGold(100);
    Packets().Inject(kHostPlayer, 'M', 'S', block);
    injectGold(5);
    Handler().Update();
    EXPECT_EQ(m_pGame->GetPartyGold(), 5u);  // the first arrived before the listing
    EXPECT_TRUE(Settings().IsPlayerListed(kClientPlayer));
    EXPECT_FALSE(Settings().IsPlayerListed(kThirdPlayer));
    EXPECT_FALSE(Packets().HasReceived());

    // A block from another player than the host is not taken.
    Settings().SetListedId(1, 0);
    Packets().Inject(kThirdPlayer, 'M', 'S', block);
    Handler().Update();
    EXPECT_FALSE(Settings().IsPlayerListed(kClientPlayer));
}

TEST_F(SessionExchangeTest, MessageReceiveListingGoesThroughTheHost)
{
    OpenSession(0);
    Settings().SetListedId(2, 0);
    Packets().Clear();
    Settings().SetPlayerListed(kClientPlayer, true, true);  // already listed
    EXPECT_TRUE(Packets().GetSent().empty());
    Packets().Inject(kThirdPlayer, 'M', 'y', {103, 0, 0, 0, 1, 0});  // a byte too many
    Packets().Inject(kThirdPlayer, 'M', 'y', {103, 0, 0, 0, 1});
    Packets().Inject(kClientPlayer, 'M', 'y', {102, 0, 0, 0, 0});
    Handler().Update();
    EXPECT_TRUE(Settings().IsPlayerListed(kThirdPlayer));
    EXPECT_FALSE(Settings().IsPlayerListed(kClientPlayer));
    EXPECT_EQ(Packets().CountSent('M', 'S'), 2);
    // A player asking for the settings gets them alone.
    Packets().Clear();
    Packets().Inject(kThirdPlayer, 'M', 'D', {});
    Handler().Update();
    std::vector<const CPacket*> answer = Sent('M', 'S');
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0]->m_nPlayerId, kThirdPlayer);
    EXPECT_EQ(answer[0]->m_nFlags, 0x200u);

    m_pApp->GetNetwork().CloseSession(true);
    OpenSession(1);
    Settings().SetPlayerListed(kThirdPlayer, false, true);
    EXPECT_TRUE(Settings().IsPlayerListed(kThirdPlayer));  // only the host changes it
    std::vector<const CPacket*> request = Sent('M', 'y');
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0]->m_nPlayerId, kHostPlayer);
    EXPECT_EQ(request[0]->m_payload, Bytes({103, 0, 0, 0, 0}));
}

TEST_F(SessionExchangeTest, MessageReceiveSettingsBlockCarriesTheHostsSettings)
{
    OpenSession(0);
    CMultiplayerSettings& host = Settings();
    for (int k = 0; k < 8; k++)
        host.SetDefaultPermission(k, k == 7);
    host.SetPermission(1, 2, true);
    host.SetPermission(1, 6, true);
    host.SetCharacterController(0, 0);
    host.SetCharacterController(1, 1);
    host.SetCharacterStatus(1, 11);
    host.SetCharacterReady(1, 1);
    host.SetOptionI(3);
    CResRef start;
    start = "WINDMEREDGE";  // 11 characters: 8 travel
    host.SetStartInfo(start, CPoint(640, 480));
    m_pGame->GetOptions().m_gore = 1;
    m_pGame->GetOptions().m_nMemoryAccess = 1;
    m_pGame->GetOptions().m_nMPDifficultyMultiplier = 25;
    Bytes block = HostBlock();
    ASSERT_EQ(block.size(), 199u);
    EXPECT_EQ(Sent('M', 'S')[0]->m_nFlags, 0xB00u);
    EXPECT_EQ(Le32(block, 10), uint32_t(kHostPlayer));           // slot record 0
    EXPECT_EQ(Le32(block, 30), uint32_t(kClientPlayer));         // slot record 1
    EXPECT_EQ(block[30 + 4 + 2], 1);                             // its kind 2
    EXPECT_EQ(Le32(block, 30 + 12), uint32_t(kClientPlayer));    // listed entry 1
    EXPECT_EQ(block[137 + 1], 1);                                // status of party slot 1
    EXPECT_EQ(Le32(block, 143 + 4), uint32_t(kClientPlayer));    // its controller
    EXPECT_EQ(block[167], 3);
    EXPECT_EQ(Le32(block, 170), 640u);
    EXPECT_EQ(Le32(block, 178), 25u);
    EXPECT_EQ(block[190], 8);
    EXPECT_EQ(std::string(block.begin() + 191, block.end()), "WINDMERE");

    m_pApp->GetNetwork().CloseSession(true);
    OpenSession(1, false);
    CMultiplayerSettings& client = Settings();
    for (int k = 0; k < 8; k++)
        client.SetDefaultPermission(k, true);
    m_pGame->GetOptions().m_gore = 0;  // lower than the host's
    m_pGame->GetOptions().m_nMemoryAccess = 0;
    // A block one byte short changes nothing.
    Packets().Inject(kHostPlayer, 'M', 'S', Bytes(block.begin(), block.end() - 1));
    Handler().Update();
    EXPECT_TRUE(client.GetDefaultPermission(0));
    EXPECT_EQ(Packets().CountSent('M', '6'), 0);

    Packets().Inject(kHostPlayer, 'M', 'S', block);
    Handler().Update();
    EXPECT_FALSE(client.GetDefaultPermission(0));
    EXPECT_TRUE(client.GetDefaultPermission(7));
    EXPECT_TRUE(client.GetPermission(1, 2));
    EXPECT_TRUE(client.GetPermission(1, 6));
    EXPECT_FALSE(client.GetPermission(2, 2));
    EXPECT_EQ(client.GetCharacterController(0), 0);
    EXPECT_EQ(client.GetCharacterController(1), 1);
    EXPECT_EQ(client.GetCharacterStatus(1), 1);
    EXPECT_EQ(client.GetCharacterReady(1), 1);
    EXPECT_EQ(client.GetOptionI(), 3);
    EXPECT_TRUE(client.GetStartArea() == "WINDMERE");
    EXPECT_EQ(client.GetStartPoint().y, 480);
    EXPECT_EQ(m_pGame->GetOptions().m_nMPDifficultyMultiplier, 25);
    // Lower gore options go back to the host, which takes the lowest.
    std::vector<const CPacket*> lowered = Sent('M', '6');
    ASSERT_EQ(lowered.size(), 1u);
    EXPECT_EQ(lowered[0]->m_nPlayerId, kHostPlayer);
    EXPECT_EQ(lowered[0]->m_payload, Bytes(8, 0));
}

TEST_F(SessionExchangeTest, MessageReceiveHostGrantsTheOneDialog)
{
    OpenSession(0);
    auto request = [&](int32_t nFrom, uint8_t bPlayerStarted) {
        Packets().Clear();
        Packets().Inject(nFrom, 'D', 'R', {bPlayerStarted});
        Handler().Update();
        std::vector<const CPacket*> reply = Sent('D', 'r');
        EXPECT_EQ(reply.size(), 1u);
        EXPECT_EQ(reply.empty() ? 0 : reply[0]->m_nPlayerId, nFrom);
        return reply.empty() || reply[0]->m_payload.empty() ? -1 : int(reply[0]->m_payload[0]);
    };
    Settings().SetPermission(1, 2, false);
    Settings().SetPermission(2, 2, false);
    EXPECT_EQ(request(kClientPlayer, 1), 3);  // a player's order needs the permission
    EXPECT_FALSE(Settings().IsDialogRunning());
    EXPECT_EQ(request(kClientPlayer, 0), 1);  // a script's does not
    EXPECT_EQ(Settings().GetDialogOwner(), kClientPlayer);
    EXPECT_EQ(request(kThirdPlayer, 0), 0);   // one dialog at a time
    EXPECT_EQ(Exchange().RequestDialog(0), CMultiplayerMessages::kDialogNotPermitted);

    // Only the owner gives it back.
    Packets().Inject(kThirdPlayer, 'D', 'C', {1});
    Handler().Update();
    EXPECT_TRUE(Settings().IsDialogRunning());
    Packets().Inject(kClientPlayer, 'D', 'C', {1});
    Handler().Update();
    EXPECT_FALSE(Settings().IsDialogRunning());

    // The host's own grant, never taken, goes back on the sixth update.
    EXPECT_EQ(Exchange().RequestDialog(1), CMultiplayerMessages::kDialogGranted);
    for (int i = 0; i < 5; i++)
        Handler().Update();
    EXPECT_TRUE(Settings().IsDialogRunning());
    Handler().Update();
    EXPECT_FALSE(Settings().IsDialogRunning());
    EXPECT_FALSE(Exchange().IsDialogRequestOutstanding());
}

TEST_F(SessionExchangeTest, MessageReceiveClientWaitsForTheDialogReply)
{
    OpenSession(1);
    EXPECT_EQ(Exchange().RequestDialog(1), CMultiplayerMessages::kDialogWaiting);
    EXPECT_EQ(Exchange().RequestDialog(1), CMultiplayerMessages::kDialogWaiting);
    ASSERT_EQ(Sent('D', 'R').size(), 1u);
    EXPECT_EQ(Sent('D', 'R')[0]->m_payload, Bytes({1}));
    // The reply is taken from the queue by the request itself.
    Packets().Inject(kThirdPlayer, 'D', 'r', {1});  // not from the host
    Packets().Inject(kHostPlayer, 'D', 'r', {1});
    EXPECT_EQ(Exchange().RequestDialog(1), CMultiplayerMessages::kDialogGranted);
    EXPECT_FALSE(Exchange().IsDialogRequestOutstanding());

    // A reply that the dispatcher stores and nobody takes is given back
    // to the host on the sixth update.
    Packets().Clear();
    EXPECT_EQ(Exchange().RequestDialog(1), CMultiplayerMessages::kDialogWaiting);
    Packets().Inject(kHostPlayer, 'D', 'r', {1});
    for (int i = 0; i < 5; i++)
        Handler().Update();
    EXPECT_EQ(Packets().CountSent('D', 'C'), 0);
    Handler().Update();
    ASSERT_EQ(Sent('D', 'C').size(), 1u);
    EXPECT_EQ(Sent('D', 'C')[0]->m_nPlayerId, kHostPlayer);
    EXPECT_FALSE(Exchange().IsDialogRequestOutstanding());
}

TEST_F(SessionExchangeTest, MessageReceiveHostTakesOverADepartedPlayersObjects)
{
    OpenSession(0);
    CGameSprite* pTheirs = MakeSprite(kThirdPlayer);
    constexpr int32_t kTheirId = 0x90009;
    pTheirs->SetRemoteObjectId(kTheirId);
    CRemoteIdMap& map = m_pGame->GetRemoteIdMap();
    ASSERT_TRUE(map.Add(kThirdPlayer, kTheirId, pTheirs->GetId(), 0));
    map.QueueDelete(kClientPlayer, 0x70007);
    Exchange().QueueRemoteObject(kThirdPlayer);
    Packets().Clear();
    Handler().Update();
    EXPECT_EQ(pTheirs->GetControllingPlayer(), kHostPlayer);
    EXPECT_FALSE(Exchange().HasPendingRemoteObjects());
    std::vector<const CPacket*> table = Sent('O', 'C');
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0]->m_nFlags, 0x300u);
    Bytes expected = {0, 0, 1, 0};  // no areas, one pair
    for (uint32_t v : {uint32_t(kThirdPlayer), uint32_t(kTheirId), uint32_t(kHostPlayer), uint32_t(pTheirs->GetId())})
        for (int i = 0; i < 4; i++)
            expected.push_back(uint8_t(v >> (8 * i)));
    expected.push_back(0);
    EXPECT_EQ(table[0]->m_payload, expected);
    std::vector<const CPacket*> deletions = Sent('O', 'D');
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0]->m_payload, Bytes({1, 0, 102, 0, 0, 0, 7, 0, 7, 0}));
    // Nothing queued: nothing more is sent; a client sends no tables.
    Packets().Clear();
    Handler().Update();
    EXPECT_TRUE(Packets().GetSent().empty());
}

}  // namespace

namespace {

// The clock of the waits: each reading is one second later, and a test
// may act on a given reading (a peer answers, a player leaves).
uint32_t s_nNow = 0;
int s_nReadings = 0;
std::function<void(int)> s_onReading;

uint32_t SteppingClock()
{
    s_nReadings++;
    if (s_onReading)
        s_onReading(s_nReadings);
    return s_nNow += 1000;
}

class CharacterWaitTest : public SessionExchangeTest {
protected:
    void SetUp() override
    {
        SessionExchangeTest::SetUp();
        s_nNow = 0;
        s_nReadings = 0;
        s_onReading = nullptr;
        CMultiplayerMessages::SetWaitClock(SteppingClock);
    }
    void TearDown() override
    {
        CMultiplayerMessages::SetWaitClock(nullptr);
        s_onReading = nullptr;
        SessionExchangeTest::TearDown();
    }
    // Party slot 1's character, controlled by the player of network slot n.
    void GiveSlotOneTo(int32_t nPlayerSlot)
    {
        CGameSprite* pOwn = MakeSprite(kHostPlayer);
        CGameSprite* pTheirs = MakeSprite(m_pApp->GetNetwork().GetPlayerID(nPlayerSlot));
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pOwn->GetId(), -1));
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pTheirs->GetId(), -1));
        if (m_pApp->GetNetwork().IsHost()) {
            Settings().SetCharacterController(0, m_pApp->GetNetwork().GetLocalPlayerSlot());
            Settings().SetCharacterController(1, nPlayerSlot);
        } else {
            const int32_t nLocal = m_pApp->GetNetwork().GetLocalPlayerID();
            const int32_t nTheirs = m_pApp->GetNetwork().GetPlayerID(nPlayerSlot);
            TakeSettingsBlock([&](uint8_t* pBlock) {
                WriteLE32(pBlock + 143, uint32_t(nLocal));
                WriteLE32(pBlock + 147, uint32_t(nTheirs));
            });
        }
        Packets().Clear();
    }
};

TEST_F(CharacterWaitTest, MessageReceiveHostAnswersOthersWhileItWaits)
{
    OpenSession(0);
    GiveSlotOneTo(1);
    Packets().Inject(kThirdPlayer, 'D', 'R', {0});
    s_onReading = [&](int nReading) {
        if (nReading == 3)
            Packets().Inject(kClientPlayer, 'P', 'u', {1, 0, 0});
    };
    Exchange().RequestCharacterData(true, 0, false);
    EXPECT_EQ(Packets().CountSent('P', 'U'), 1);
    // The dialog request that came meanwhile is refused: the host waits.
    std::vector<const CPacket*> reply = Sent('D', 'r');
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0]->m_nPlayerId, kThirdPlayer);
    EXPECT_EQ(reply[0]->m_payload, Bytes({0}));
    EXPECT_FALSE(Settings().IsDialogRunning());
    EXPECT_FALSE(Packets().HasReceived());
}

TEST_F(CharacterWaitTest, MessageReceiveHostRemovesASilentController)
{
    OpenSession(0);
    GiveSlotOneTo(1);
    Exchange().RequestCharacterData(false, 1, false);
    // Asked, asked again after each of three intervals, removed at the fourth.
    EXPECT_EQ(Packets().CountSent('P', 'U'), 4);
    EXPECT_EQ(m_pApp->GetNetwork().GetPlayerID(1), 0);
    EXPECT_TRUE(m_pApp->GetNetwork().IsSessionOpen());
    // Its own character is never asked for.
    Packets().Clear();
    Exchange().RequestCharacterData(false, 0, false);
    EXPECT_TRUE(Packets().GetSent().empty());
}

TEST_F(CharacterWaitTest, MessageReceiveClientAsksTheHostWhenTheControllerLeaves)
{
    OpenSession(1);
    GiveSlotOneTo(2);
    Packets().Inject(kHostPlayer, 'P', 'u', {1, 0, 0});
    s_onReading = [&](int nReading) {
        if (nReading == 2)
            m_pApp->GetNetwork().RemovePlayer(kThirdPlayer, true);
    };
    Exchange().RequestCharacterData(false, 1, false);
    std::vector<const CPacket*> requests = Sent('P', 'U');
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->m_nPlayerId, kThirdPlayer);
    EXPECT_EQ(requests[1]->m_nPlayerId, kHostPlayer);
    EXPECT_EQ(requests[1]->m_payload, Bytes({1, 0}));
    EXPECT_FALSE(Packets().HasReceived());  // the host's answer was taken
}

// A full-data answer is refused unless everything it announces is there.
TEST_F(SessionExchangeTest, MessageReceiveCharacterDataMustHoldWhatItAnnounces)
{
    OpenSession(1);
    Bytes data = {1, 0, 1};
    data.resize(3 + 692, 0);
    data.insert(data.end(), {1, 0});          // one variable
    data.resize(data.size() + 84, 0);
    data.insert(data.end(), {0, 0x60, 0, 0}); // animation id, no icons
    size_t nEntry = data.size();
    data.resize(data.size() + 352, 0);
    uint32_t nRecord = uint32_t(data.size());
    for (int i = 0; i < 4; i++) {
        data[nEntry + 4 + size_t(i)] = uint8_t(nRecord >> (8 * i));
        data[nEntry + 8 + size_t(i)] = uint8_t(16 >> (8 * i));
    }
    data.resize(data.size() + 16, 0);
    data.insert(data.end(), {2, 0, 0, 0, 'h', 'i'});
    auto taken = [&](const Bytes& payload) {
        Bytes packet = {0xFF, 'P', 'u'};
        packet.insert(packet.end(), payload.begin(), payload.end());
        return Exchange().DispatchPacket(0, packet);
    };
    // Whole, it is read; its record of zeros builds no creature.
    EXPECT_TRUE(CMultiplayerMessages::IsCharacterDataComplete(data.data(), data.size()));
    EXPECT_FALSE(taken(data));
    EXPECT_TRUE(taken({1, 0, 0}));  // nothing there: six bytes in all
    // Every cut through the counted parts is refused, as is a record that
    // is not where the entry says.
    for (size_t nCut : {size_t(1), size_t(2), size_t(6), size_t(20), size_t(400), data.size() - 3})
        EXPECT_FALSE(taken(Bytes(data.begin(), data.end() - ptrdiff_t(nCut)))) << nCut;
    Bytes moved = data;
    moved[nEntry + 4]++;
    EXPECT_FALSE(taken(moved));
    EXPECT_FALSE(taken({9, 0, 0}));  // no such party slot
}

}  // namespace
