// The packet exchange of one machine, host or client, driven alone against
// scripted peers over the in-process loop-back: the frame and its send
// flags, the code table's sides and senders, the listing gate, and the chat
// lines with their history.
#include <SDL.h>

#include <string>
#include <vector>

#include "foundation/StringDBCS.h"
#include "game/game_fixture.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/dpwrapper/DPTransportLoopback.h"

namespace {

class ExchangeTest : public VisGameTest {
protected:
    static constexpr int32_t kIds[6] = {101, 102, 103, 0, 0, 0};

    void SetUp() override
    {
        VisGameTest::SetUp();
        SDL_LogGetOutputFunction(&m_pfnOldLog, &m_pOldLog);
        SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) {
            *static_cast<std::string*>(p) += std::string(psz) + "\n";
        }, &m_log);
        Start();
    }
    void TearDown() override
    {
        SDL_LogSetOutputFunction(m_pfnOldLog, m_pOldLog);
        VisGameTest::TearDown();
    }
    // OSTAR hosts in slot 0; ARDEN and BRISK are its clients.
    void Open(int32_t nLocalSlot, bool bListed = true)
    {
        static const char* const kNames[6] = {"OSTAR", "ARDEN", "BRISK", nullptr, nullptr, nullptr};
        Network().OpenLocalSession(kIds, 0, nLocalSlot, kNames);
        for (int i = 0; i < 6; i++)
            m_pGame->GetMultiplayerSettings().SetListedId(i, bListed ? kIds[i] : 0);
    }
    CNetwork& Network() { return m_pApp->GetNetwork(); }
    CPacketQueue& Peers() { return Network().GetPacketQueue(); }
    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }
    const std::deque<DPWireRecord>& Wire() { return Network().GetLoopback()->GetWire(); }
    bool Logged(const std::string& text) const { return m_log.find(text) != std::string::npos; }
    static std::vector<uint8_t> Line(const std::string& label, const std::string& text)
    {
        std::vector<uint8_t> line = {uint8_t(label.size())};
        line.insert(line.end(), label.begin(), label.end());
        line.push_back(uint8_t(text.size()));
        line.insert(line.end(), text.begin(), text.end());
        return line;
    }
    // The history's last line as "label|text".
    std::string LastLine()
    {
        struct CLast {
            std::string m_text;
            void DisplayString(const CString& strName, const CString& strText, uint32_t, uint32_t, int32_t, int32_t)
            {
                m_text = std::string(static_cast<const char*>(strName)) + "|" + static_cast<const char*>(strText);
            }
        } last;
        CChatHistory& history = Messages().GetChatHistory();
        history.AppendNewLines(&last, history.GetTotal() - 1);
        return last.m_text;
    }

    std::string m_log;

private:
    SDL_LogOutputFunction m_pfnOldLog = nullptr;
    void* m_pOldLog = nullptr;
};

using PacketFrameFlagsTest = ExchangeTest;
using CodeTableRolesTest = ExchangeTest;
using ListingGateCodesTest = ExchangeTest;
using ChatWhisperLabelsTest = ExchangeTest;
using ChatHistoryCountTest = ExchangeTest;
using ChatNoticeSlotTest = ExchangeTest;

TEST_F(PacketFrameFlagsTest, BroadcastAloneQueuesNothing)
{
    const int32_t alone[6] = {101, 0, 0, 0, 0, 0};
    Network().OpenLocalSession(alone, 0, 0);
    EXPECT_TRUE(Network().SendSpecialMessage(0, CNetwork::kSendToAll, 'T', 't', {1, 0, 0, 0, 0}));
    Network().Update();
    EXPECT_TRUE(Wire().empty());
    EXPECT_TRUE(Network().GetWindow(0).m_send.empty());
}

// A player who has joined but is not yet visible is reached only with
// 0x800: by name, and by a broadcast.
TEST_F(PacketFrameFlagsTest, HiddenPlayerCountsOnlyWithTheFlag)
{
    Open(0);
    ASSERT_TRUE(Network().AddPlayer(104, "CROW", false, false));
    const int32_t nCrow = Network().FindPlayerSlot(104, false);
    const uint8_t text[] = {'h', 'o'};
    EXPECT_FALSE(Network().SendRaw("CROW", 0x200, text, 2));
    EXPECT_TRUE(Network().SendRaw("CROW", 0xA00, text, 2));
    EXPECT_EQ(Network().GetWindow(nCrow).m_send.size(), 1u);
    EXPECT_TRUE(Network().SendRaw("", 0x300, text, 2));
    EXPECT_EQ(Network().GetWindow(nCrow).m_send.size(), 1u) << "skipped by a broadcast without 0x800";
    EXPECT_EQ(Network().GetWindow(1).m_send.size(), 1u);
    EXPECT_TRUE(Network().SendRaw("", 0xB00, text, 2));
    EXPECT_EQ(Network().GetWindow(nCrow).m_send.size(), 2u);
    EXPECT_FALSE(Network().SendRaw("OSTAR", 0x200, text, 2)) << "never to the sender itself";
}

// The queues leave in slot order, each first in first out; what arrives is
// dispatched slot by slot, slot 0 first.
TEST_F(PacketFrameFlagsTest, QueuesLeaveAndArriveSlotBySlot)
{
    Open(0);
    for (auto [pszTo, pszText] : {std::pair{"BRISK", "a"}, {"ARDEN", "b"}, {"BRISK", "c"}})
        ASSERT_TRUE(Network().SendRaw(pszTo, 0x200, pszText, 1));
    Network().Update();
    std::string order;
    for (const DPWireRecord& record : Wire())
        order += std::to_string(record.m_nTo) + std::string(record.m_payload.begin(), record.m_payload.end()) + " ";
    EXPECT_EQ(order, "102b 103a 103c ");

    Peers().InjectRaw(103, Line("[BRISK]", "second"));
    Peers().InjectRaw(102, Line("[ARDEN]", "first"));
    Messages().ProcessPackets();
    CChatHistory& history = Messages().GetChatHistory();
    EXPECT_EQ(history.GetTotal(), 2);
    EXPECT_EQ(LastLine(), "[BRISK]|second");
}

TEST_F(PacketFrameFlagsTest, FirstByteDecidesChatLineOrGamePacket)
{
    Open(1);
    // The longest label a length byte below 0xFF allows.
    const std::string label = "[OSTAR]" + std::string(247, 'x');
    ASSERT_EQ(label.size(), 254u);
    Peers().InjectRaw(101, Line(label, "hi"));
    Peers().InjectRaw(101, {0xFF, 'T'});
    Peers().InjectRaw(101, {0xFF, 'A', 'a'});
    Messages().ProcessPackets();
    EXPECT_EQ(LastLine(), label + "|hi");
    EXPECT_EQ(Messages().GetChatHistory().GetTotal(), 1);
    EXPECT_TRUE(Logged("a game packet of 2 bytes from player slot 0 has no code; dropped")) << m_log;
    EXPECT_TRUE(Logged("'A','a' from player slot 0 has no handler yet; dropped")) << m_log;
}

// The dispatcher drops, before any handler, what the row does not take:
// the other side's codes, a copy from a client, an unknown code, a code
// whose handler is not built, a packet of no player.
TEST_F(CodeTableRolesTest, DispatcherChecksSideAndSenderFirst)
{
    struct CCase {
        int32_t nLocal, nSender;
        uint8_t nFamily, nCode;
        const char* pszLog;
    };
    const CCase cases[] = {
        {1, 0, 'R', 'D', "'R','D' from player slot 0 is handled by the host only; dropped"},
        {0, 1, 'R', 'R', "'R','R' from player slot 1 is handled by the clients only; dropped"},
        {1, 2, 'j', 'A', "'j','A' from player slot 2, who is not the host; dropped"},
        {1, 2, 'R', 'R', "'R','R' from player slot 2, who is not the host; dropped"},
        {1, 0, 'Q', 'z', "'Q','z' from player slot 0 is no known code; dropped"},
        {0, 1, 'A', 'n', "'A','n' from player slot 1 has no handler yet; dropped"},
        {1, -1, 'T', 't', "'T','t' from player slot -1 comes from no player; dropped"},
    };
    for (const CCase& c : cases) {
        Open(c.nLocal);
        m_log.clear();
        EXPECT_FALSE(Messages().DispatchPacket(c.nSender, {0xFF, c.nFamily, c.nCode, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(Logged(c.pszLog)) << c.pszLog << "\n" << m_log;
    }
    // A row's own side and sender: the host's clock reaches the client.
    Open(1);
    m_log.clear();
    EXPECT_TRUE(Messages().DispatchPacket(0, {0xFF, 'T', 't', 0x10, 0x27, 0, 0, 0}));
    EXPECT_FALSE(Logged("dropped")) << m_log;
}

TEST_F(CodeTableRolesTest, EveryCodeHasOneRow)
{
    std::vector<uint16_t> seen;
    for (const CPacketCode& row : CMultiplayerMessages::GetPacketCodes()) {
        const uint16_t nCode = uint16_t(row.m_nFamily << 8 | row.m_nCode);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), nCode), 0) << row.m_nFamily << row.m_nCode;
        seen.push_back(nCode);
        EXPECT_EQ(CMultiplayerMessages::FindPacketCode(row.m_nFamily, row.m_nCode), &row);
        // The host's copies are the host's alone to send.
        if (row.m_nFlags == 0x300 && row.m_eSide == EPacketSide::Client) {
            EXPECT_TRUE(row.m_bFromHost) << row.m_nFamily << row.m_nCode;
        }
    }
    EXPECT_EQ(seen.size(), 97u);
    EXPECT_NE(CMultiplayerMessages::FindPacketCode('C', 135), nullptr) << "one row for every subtype";
    EXPECT_EQ(CMultiplayerMessages::FindPacketCode('I', 'r')->m_pfnHandler, nullptr);
}

// Until the host's settings list this machine's player, only the settings,
// the version record and character details pass.
TEST_F(ListingGateCodesTest, OnlyThreeCodesPassBeforeListing)
{
    Open(0);
    ASSERT_TRUE(Messages().SendSettings(""));
    const CPacket settings = Peers().GetSent().back();
    ASSERT_EQ(settings.m_nCode1, 'M');
    ASSERT_EQ(settings.m_nCode2, 'S');
    Network().CloseSession(true);

    Open(1, false);
    Peers().Inject(101, 'M', 'p', std::vector<uint8_t>(12, 0));
    Peers().Inject(101, 'T', 't', {0x10, 0x27, 0, 0, 0});
    Peers().Inject(101, 'V', 's', {});
    Peers().Inject(101, 'P', 'd', {});
    Peers().Inject(101, 'M', 'S', settings.m_payload);
    m_pApp->GetObjectMessageHandler().Update();
    EXPECT_TRUE(Logged("'M','p' from player slot 0 before this player is listed; dropped")) << m_log;
    EXPECT_TRUE(Logged("'T','t' from player slot 0 before this player is listed; dropped")) << m_log;
    EXPECT_TRUE(Logged("'V','s' from player slot 0 has no handler yet")) << m_log;
    EXPECT_TRUE(Logged("Character details from player 101: 0 bytes do not hold what they announce")) << m_log;
    EXPECT_TRUE(m_pGame->GetMultiplayerSettings().IsPlayerListed(102)) << "the settings were applied";
}

TEST_F(ChatWhisperLabelsTest, WhisperGoesToTheNamedPlayerOnly)
{
    Open(0);
    ASSERT_TRUE(Messages().SendChat("BRISK: hi there"));
    EXPECT_EQ(LastLine(), "[OSTAR->BRISK]| hi there");
    const CPacket sent = Peers().GetSent().back();
    EXPECT_TRUE(sent.m_bRaw);
    EXPECT_EQ(sent.m_nPlayerId, 103);
    EXPECT_EQ(sent.m_nFlags, 0x200u);
    EXPECT_EQ(sent.m_payload, Line("[OSTAR->BRISK]", " hi there"));

    // BRISK's machine shows the same line.
    Open(2);
    Peers().InjectRaw(101, sent.m_payload);
    Messages().ProcessPackets();
    EXPECT_EQ(LastLine(), "[OSTAR->BRISK]| hi there");
}

TEST_F(ChatWhisperLabelsTest, UnknownNameGoesToEverybodyWhole)
{
    Open(0);
    ASSERT_TRUE(Messages().SendChat("CROW: hi"));
    EXPECT_EQ(LastLine(), "[OSTAR]|CROW: hi");
    const CPacket sent = Peers().GetSent().back();
    EXPECT_EQ(sent.m_nPlayerId, 0);
    EXPECT_EQ(sent.m_nFlags, 0xB00u);
    EXPECT_EQ(sent.m_payload, Line("[OSTAR]", "CROW: hi"));

    Network().CloseSession(true);
    const size_t nSent = Peers().GetSent().size();
    ASSERT_TRUE(Messages().SendChat("BRISK: anyone"));
    EXPECT_EQ(LastLine(), "|You talking to me?");
    EXPECT_EQ(Peers().GetSent().size(), nSent);
}

// A label that does not begin with its sender's own name is replaced.
TEST_F(ChatWhisperLabelsTest, ForeignLabelShownUnderTheSendersName)
{
    Open(1);
    for (auto [pszLabel, pszShown] : {std::pair{"[OSTAR]", "[BRISK]"}, {"[OSTAR->ARDEN]", "[BRISK]"},
                                      {"[BRISKER]", "[BRISK]"}, {"[BRISK->ARDEN]", "[BRISK->ARDEN]"}}) {
        Peers().InjectRaw(103, Line(pszLabel, "boo"));
        Messages().ProcessPackets();
        EXPECT_EQ(LastLine(), std::string(pszShown) + "|boo") << pszLabel;
    }
}

TEST_F(ChatWhisperLabelsTest, TextIsCutTo255BytesAtAWholeCharacter)
{
    Open(0);
    for (auto [nTyped, nKept] : {std::pair{255, 255}, {300, 255}}) {
        ASSERT_TRUE(Messages().SendChat(CString(std::string(size_t(nTyped), 'a').c_str())));
        const std::vector<uint8_t>& line = Peers().GetSent().back().m_payload;
        EXPECT_EQ(line[1 + line[0]], nKept);
        EXPECT_EQ(line.size(), size_t(2 + line[0] + nKept));
    }
    // A double-byte character across the limit goes whole.
    SetSystemCodePage(932);
    SetDoubleByteText(true);
    ASSERT_TRUE(Messages().SendChat(CString((std::string(254, 'a') + "\x82\xA0").c_str())));
    SetDoubleByteText(false);
    SetSystemCodePage(1252);
    const std::vector<uint8_t>& line = Peers().GetSent().back().m_payload;
    EXPECT_EQ(line[1 + line[0]], 254);
}

TEST_F(ChatHistoryCountTest, ThirtyOneLinesKeepTheLastThirty)
{
    Open(0);
    for (int i = 1; i <= 31; i++)
        Peers().InjectRaw(102, Line("[ARDEN]", "line " + std::to_string(i)));
    Messages().ProcessPackets();
    struct CDisplay {
        std::vector<std::string> m_lines;
        void DisplayString(const CString& strName, const CString& strText, uint32_t, uint32_t, int32_t, int32_t)
        {
            m_lines.push_back(std::string(static_cast<const char*>(strName)) + static_cast<const char*>(strText));
        }
    } display;
    CChatHistory& history = Messages().GetChatHistory();
    EXPECT_EQ(history.GetCount(), 30);
    EXPECT_EQ(history.AppendNewLines(&display, 0), 31);
    ASSERT_EQ(display.m_lines.size(), 30u);
    EXPECT_EQ(display.m_lines.front(), "[ARDEN]line 2");
    EXPECT_EQ(display.m_lines.back(), "[ARDEN]line 31");
    EXPECT_EQ(history.AppendNewLines(&display, 31), 31);
    EXPECT_EQ(display.m_lines.size(), 30u);
}

// The session's notices come as slot -1 and keep their label; nothing is
// taken without a session.
TEST_F(ChatNoticeSlotTest, NoticesKeepTheirLabelAndNoSessionTakesNothing)
{
    Open(0);
    EXPECT_TRUE(Messages().DispatchPacket(-1, Line("BRISK", "has left the game")));
    EXPECT_EQ(LastLine(), "BRISK|has left the game");
    const std::vector<uint8_t> cut = {5, 'B', 'R', 'I', 'S', 'K', 9, 'h'};
    EXPECT_FALSE(Messages().OnChat(-1, cut.data(), uint32_t(cut.size())));

    Network().CloseSession(true);
    const int32_t nTotal = Messages().GetChatHistory().GetTotal();
    const std::vector<uint8_t> line = Line("[ARDEN]", "late");
    EXPECT_FALSE(Messages().OnChat(1, line.data(), uint32_t(line.size())));
    EXPECT_EQ(Messages().GetChatHistory().GetTotal(), nTotal);
}

using LoopbackSessionTest = ExchangeTest;
using SessionEndTest = ExchangeTest;

// The in-process session runs through the queues, the facade and the
// loop-back transport: what is sent is recorded at once and leaves at the
// flush; what a peer sends is there at the next look, without a frame; a
// sender that has no slot is nobody's.
TEST_F(LoopbackSessionTest, LoopbackCarriesBothWays)
{
    Open(0);
    ASSERT_TRUE(Network().SendSpecialMessage(102, 0, 'T', 't', {1, 2}));
    EXPECT_EQ(Peers().CountSent('T', 't'), 1);
    EXPECT_TRUE(Wire().empty());
    EXPECT_FALSE(Network().HasReceivedMessages());
    ASSERT_EQ(Wire().size(), 1u);
    EXPECT_EQ(Wire()[0].m_nFrom, 101u);
    EXPECT_EQ(Wire()[0].m_nTo, 102u);
    EXPECT_EQ(Wire()[0].m_payload, (std::vector<uint8_t>{0xFF, 'T', 't', 1, 2}));

    Peers().Inject(102, 'j', 'E', {7});
    Peers().Inject(107, 'j', 'E', {8});
    EXPECT_TRUE(Network().PeekMessage(102, 'j', 'E'));
    int32_t nSender = 0, nLocal = 0;
    std::vector<uint8_t> data;
    ASSERT_TRUE(Network().FetchAnyMessage(nSender, nLocal, data));
    EXPECT_EQ(nSender, 1);
    EXPECT_EQ(nLocal, 0);
    EXPECT_EQ(data, (std::vector<uint8_t>{0xFF, 'j', 'E', 7}));
    EXPECT_FALSE(Network().FetchAnyMessage(nSender, nLocal, data)) << "player 107 has no slot";
}

// A close that is not forced asks the application, whose post-update
// closes; every reset tells the application that the session ended.
TEST_F(SessionEndTest, CloseRequestAndEndReachTheApplication)
{
    Open(1);
    Network().CloseSession(false);
    EXPECT_TRUE(Messages().IsCloseRequested());
    EXPECT_TRUE(Messages().IsSessionEnded());
    EXPECT_FALSE(Network().IsSessionOpen());
    m_pApp->GetObjectMessageHandler().PostUpdate();
    EXPECT_FALSE(Messages().IsCloseRequested());
    EXPECT_FALSE(Messages().IsSessionEnded());

    // Without a session the request is still heard; nothing ends.
    Network().CloseSession(false);
    EXPECT_TRUE(Messages().IsCloseRequested());
    EXPECT_FALSE(Messages().IsSessionEnded());
    m_pApp->GetObjectMessageHandler().PostUpdate();

    Open(0);
    Network().ResetSession();
    EXPECT_TRUE(Messages().IsSessionEnded());
    EXPECT_FALSE(Messages().IsCloseRequested());
}

}  // namespace
