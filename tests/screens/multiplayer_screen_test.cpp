// The multiplayer screen of one machine, host or client, against a scripted
// peer on the in-process session: its engine states, the party rows, the
// details fetch from the host and the game's launch on both sides.
#include "multiplayer_screen_fixture.h"

#include "app/ProgressBar.h"
#include "app/install/install_writer.h"
#include "resource/Res.h"
#include "screens/start/ScreenStart.h"

namespace {

using namespace mp_screen_fixture;

constexpr char kGameChosen[] = "The host has chosen the game.";
constexpr char kNoGame[] = "The host has not chosen a game yet.";

// ---- States ----

using MultiplayerScreenStates = MultiplayerScreenTest;

TEST_F(MultiplayerScreenStates, TheGameChosenNoticeShowsEachTimeTheFlagComesOn)
{
    OpenSession(0);
    LoadParty();
    SetOptions(1, 0);
    Open(1);
    EXPECT_EQ(ChatCount(kNoGame), 1);
    EXPECT_EQ(ChatCount(kGameChosen), 0);
    SetOptions(1, 1);
    Step();
    Step();
    EXPECT_EQ(ChatCount(kGameChosen), 1) << "once while the flag stays on";
    SetOptions(1, 0);
    Step();
    SetOptions(1, 1);
    Step();
    EXPECT_EQ(ChatCount(kGameChosen), 2);
}

TEST_F(MultiplayerScreenStates, SlotZerosPlayerButtonStaysDisabled)
{
    OpenSession(0);
    LoadParty();
    SetSlot(0, 1, 0, kHost);
    SetOptions(1, 1);
    Open(1);
    Step();
    auto* pFirst = dynamic_cast<CUIControlButton*>(Control(12));
    auto* pSecond = dynamic_cast<CUIControlButton*>(Control(13));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_FALSE(pFirst->IsEnabled());
    EXPECT_FALSE(pFirst->IsActive());
    EXPECT_TRUE(pSecond->IsActive());
    EXPECT_TRUE(pSecond->IsEnabled());
    // The empty slot's controller is the host.
    EXPECT_EQ(std::string(static_cast<const char*>(pSecond->GetText())), "OSTAR");
}

// In the game's party view the world runs on under the panels, dimmed; the
// rows cannot be changed and Return goes back to the main game screen.
TEST_F(MultiplayerScreenStates, InGameTheAreaIsDimmedAndReturnGoesBack)
{
    OpenSession(0);
    LoadParty();
    SetSlot(0, 1, 1, kHost);
    SetOptions(0, 1);
    ASSERT_NE(GameObject()->GetVisibleArea(), nullptr);
    m_pApp->SelectEngine(World());
    Step();
    const std::vector<uint32_t> world = Step();
    const std::vector<uint32_t> setup = Open(1);
    const std::vector<uint32_t> dimmed = Open(2);
    const mr::Place out = mr::BarePoint();
    const uint8_t nWorld = Grey(world, out.x, out.y), nSetup = Grey(setup, out.x, out.y),
                  nDimmed = Grey(dimmed, out.x, out.y);
    EXPECT_EQ(nSetup, 0) << "no area behind the set-up";
    EXPECT_GT(nWorld, 20);
    EXPECT_NEAR(nDimmed, nWorld / 2, 3) << "the ground at half its light";
    for (uint32_t s = 0; s < 6; s++) {
        auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(Control(s));
        ASSERT_NE(pToggle, nullptr);
        EXPECT_FALSE(pToggle->IsActive()) << s;
    }
    EXPECT_TRUE(Screen()->CanLaunch());
    const int nSent = int(g_sent.size());
    const int32_t nProgress = m_pApp->GetProgressBar().GetProgress();
    PressKey(SDLK_RETURN);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_EQ(int(g_sent.size()), nSent) << "no packets";
    EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), nProgress) << "no progress";
    Open(2);
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(MultiplayerScreenStates, TheChatBindingNeedsItsCtrl)
{
    OpenSession(0);
    Open(1);
    for (int32_t n = 0; n < CVisGame::kKeyBindings; n++)
        if (GameObject()->GetKeymapKey(n) == uint32_t('c'))
            GameObject()->SetKeymapKey(n, 0);
    GameObject()->SetKeymapKey(CScreenMultiPlayer::kChatBinding, 'c');
    GameObject()->SetKeymapCtrl(CScreenMultiPlayer::kChatBinding, true);
    PressKey('c');
    EXPECT_EQ(Screen()->GetManager()->GetCapture(), nullptr) << "Ctrl is not held";
    Hold(SDLK_LCTRL, true);
    PressKey('c');
    Hold(SDLK_LCTRL, false);
    EXPECT_EQ(Screen()->GetManager()->GetCapture(), Control(CScreenMultiPlayer::kChatEdit));
}

// ---- Party rows ----

using MultiplayerPartyRows = MultiplayerScreenTest;

TEST_F(MultiplayerPartyRows, RowsShowTheirCharactersControllersAndGaps)
{
    OpenSession(0);
    LoadParty();
    SetSlot(0, 1, 1, kHost);
    SetSlot(1, 2, 0, kArden);
    SetOptions(1, 1);
    Open(1);
    Step();
    EXPECT_EQ(LabelText(0x1000001E + 1), "ARDEN");
    EXPECT_EQ(LabelText(0x10000024 + 1), "(being created)");
    EXPECT_EQ(LabelText(0x10000024 + 2), "(empty)");
    EXPECT_EQ(LabelText(0x10000024), "Cellar");
    auto* pReady = dynamic_cast<CUIControlButtonToggle*>(Control(0));
    ASSERT_NE(pReady, nullptr);
    EXPECT_TRUE(pReady->IsActive()) << "the host's own complete character";
    EXPECT_TRUE(pReady->IsSelected());
    EXPECT_FALSE(dynamic_cast<CUIControlButtonToggle*>(Control(1))->IsActive()) << "not the host's";
    EXPECT_FALSE(Screen()->CanLaunch()) << "a character is being created";
}

TEST_F(MultiplayerPartyRows, AMissingMemberShowsItsGapAndKeepsThePlayerUnlisted)
{
    OpenSession(0);
    LoadParty();
    SetSlot(0, 1, 1, kHost);
    SetSlot(3, 1, 0, kHost);  // no party member there
    SetOptions(1, 1);
    Settings().SetPlayerListed(kHost, false, false);
    Open(1);
    Step();
    EXPECT_EQ(LabelText(0x10000024 + 3), "(character missing)");
    EXPECT_FALSE(Settings().IsPlayerListed(kHost));
    SetSlot(3, 0, 0, kHost);
    Step();
    EXPECT_TRUE(Settings().IsPlayerListed(kHost)) << "listed once nothing is missing";
}

// ---- The details fetch ----

// ARDEN has just joined: the screen fetches the party from the host, slot
// by slot, each try waiting five seconds of the tests' clock.
class MultiplayerDetailsFetch : public MultiplayerScreenTest {
protected:
    void Join()
    {
        OpenSession(1);
        Settings().SetListedId(1, 0);
        SetOptions(1, 1);
        Settings().SetJoining(true);
        g_nClockStep = 1000;
        m_nStartPopups = m_pStart->GetPopupCount();
    }
    // The answer for a party slot: no character there.
    static Bytes NoCharacter(int32_t nSlot) { return {uint8_t(nSlot), 0, 0}; }
    std::vector<int> RequestedSlots()
    {
        std::vector<int> slots;
        for (const CPacket& packet : Sent('P', 'D'))
            slots.push_back(packet.m_payload.size() == 2 ? int(ReadLE16(packet.m_payload.data())) : -1);
        return slots;
    }
    void ExpectStartScreenNotice()
    {
        EXPECT_FALSE(Network().IsSessionOpen());
        EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
        EXPECT_EQ(m_pStart->GetMode(), 0);
        EXPECT_EQ(m_pStart->GetPopupCount(), m_nStartPopups + 1) << "the session-ended notice";
    }
    int m_nStartPopups = 0;
};

TEST_F(MultiplayerDetailsFetch, ThreeUnansweredTriesEndTheSession)
{
    Join();
    Open(1);
    ASSERT_EQ(RequestedSlots(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Sent('P', 'D')[0].m_nPlayerId, kHost);
    ExpectStartScreenNotice();
    EXPECT_EQ(Screen()->GetPopupCount(), 0);
}

TEST_F(MultiplayerDetailsFetch, AnAnswerOnTheSecondTryIsTaken)
{
    Join();
    static int s_nAsked[6];
    static bool s_bWheelFree;
    for (int& n : s_nAsked)
        n = 0;
    s_bWheelFree = true;
    g_peer = [](CPacketQueue& queue, const CPacket& sent) {
        if (sent.m_nCode1 != 'P' || sent.m_nCode2 != 'D' || sent.m_payload.size() != 2)
            return;
        // The waiting message has no scroll bar for the wheel.
        s_bWheelFree &= g_pOstrelMesoth->GetMultiPlayerScreen()->GetWheelTarget() == nullptr;
        const int nSlot = ReadLE16(sent.m_payload.data());
        if (++s_nAsked[nSlot] == 2)
            queue.Inject(kHost, 'P', 'd', NoCharacter(nSlot));
    };
    Open(1);
    EXPECT_EQ(RequestedSlots(), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_TRUE(Network().IsSessionOpen());
    EXPECT_EQ(Active(), static_cast<CEngine*>(Screen()));
    EXPECT_FALSE(Settings().IsJoining());
    EXPECT_EQ(Screen()->GetPopupCount(), 0) << "the waiting message closed";
    EXPECT_EQ(ChatCount("The party has arrived."), 1);
    EXPECT_TRUE(s_bWheelFree);
    EXPECT_EQ(static_cast<CUIControlBase*>(Screen()->GetWheelTarget()), Control(CScreenMultiPlayer::kChatScrollBar));
    ASSERT_EQ(Sent('M', 'y').size(), 1u) << "the host is asked to list ARDEN";
    EXPECT_EQ(Sent('M', 'y')[0].m_nPlayerId, kHost);
}

TEST_F(MultiplayerDetailsFetch, ASessionClosingMidwayEndsTheFetch)
{
    Join();
    g_onTick = [] {
        if (g_nClock >= 3000 && g_pOstrelMesoth->GetNetwork().IsSessionOpen())
            g_pOstrelMesoth->GetNetwork().CloseSession(true);
    };
    Open(1);
    EXPECT_EQ(RequestedSlots(), (std::vector<int>{0}));
    ExpectStartScreenNotice();
}

// ---- The launch ----

// An 'R','D' of a client as it travels: u32 type, the name.
Bytes ResourceRequest(uint32_t nType, const std::string& name)
{
    Bytes payload(4);
    WriteLE32(payload.data(), nType);
    payload.insert(payload.end(), name.begin(), name.end());
    return payload;
}

// The host's 'R','R': u8 name length, the name, u32 type, u32 size, data.
Bytes ResourceAnswer(const std::string& name, uint32_t nType, const Bytes& data)
{
    Bytes payload = {uint8_t(name.size())};
    payload.insert(payload.end(), name.begin(), name.end());
    Bytes word(4);
    WriteLE32(word.data(), nType);
    payload.insert(payload.end(), word.begin(), word.end());
    WriteLE32(word.data(), uint32_t(data.size()));
    payload.insert(payload.end(), word.begin(), word.end());
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

// The installation's own bytes of a resource.
Bytes LocalResource(const std::string& name, uint32_t nType)
{
    CResRef ref;
    ref = name.c_str();
    CRes* pRes = GetResObject(ref, int32_t(nType), true);
    const auto* p = pRes != nullptr ? static_cast<const uint8_t*>(CRes::Demand(pRes)) : nullptr;
    Bytes data = p != nullptr ? Bytes(p, p + pRes->GetSize()) : Bytes{};
    CRes::Release(pRes);
    return data;
}

class MultiplayerLaunchHost : public MultiplayerScreenTest, public ::testing::WithParamInterface<bool> {
protected:
    // The host's party of one, ready, with the game chosen.
    void ReadyParty(int nPlayers)
    {
        OpenSession(0, nPlayers);
        LoadParty();
        GameObject()->SetExpansionCampaign(GetParam() ? 1 : 0);
        SetSlot(0, 1, 1, kHost);
        SetOptions(1, 1);
        Settings().SetOptionJ(1, false);
        Open(1);
        ASSERT_TRUE(Screen()->CanLaunch());
    }
    void ExpectInTheGame()
    {
        EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
        EXPECT_FALSE(Screen()->IsLaunching());
        EXPECT_EQ(Settings().GetOptionL(), 0) << "the set-up is over";
        EXPECT_EQ(Settings().GetOptionJ(), 1) << "joining open again";
        EXPECT_EQ(GameObject()->GetSaveName(), CString("default"));
        const int32_t nMember = GameObject()->GetPartyOrderId(0);
        EXPECT_NE(nMember, -1) << "the game loaded back";
        EXPECT_TRUE(GameObject()->GetSelectionGroup().Contains(nMember)) << "portrait 0 selected";
        EXPECT_EQ(GameObject()->IsExpansionCampaign(), GetParam() ? 1 : 0);
        EXPECT_EQ(m_pApp->GetProgressBar().GetTotal(), 21000000);
        EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), 21000000);
    }
};

TEST_P(MultiplayerLaunchHost, AloneItGoesStraightToTheGame)
{
    ReadyParty(1);
    PressKey(SDLK_RETURN);
    ExpectInTheGame();
    EXPECT_EQ(SentCodes({"SS", "RR"}), (std::vector<std::string>{"SS:C@", "SS:CC", "SS:CB"}));
}

// ARDEN asked for the game and the world map before the host got there;
// it never reports the game loaded and is removed after the time-out.
TEST_P(MultiplayerLaunchHost, ItServesTheRequestsAndRemovesAClientThatStaysSilent)
{
    ReadyParty(2);
    Packets().Inject(kArden, 'R', 'D', ResourceRequest(1013, "OSTREL"));
    Packets().Inject(kArden, 'R', 'D', ResourceRequest(1015, "WORLDMAP"));
    g_nClockStep = 1000;
    PressKey(SDLK_RETURN);
    ExpectInTheGame();
    const std::vector<CPacket> answers = Sent('R', 'R');
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].m_nPlayerId, kArden);
    EXPECT_EQ(Sent('K', 'H').size(), 1u);
    EXPECT_EQ(Network().FindPlayerSlot(kArden, false), -1);
    EXPECT_EQ(SentCodes({"SS", "RR", "KH"}),
              (std::vector<std::string>{"SS:C@", "RR", "RR", "SS:CC", "KH", "SS:CB"}));
    EXPECT_GE(Sent('B', 'S').size(), 2u) << "the countdown reaches the client";
}

INSTANTIATE_TEST_SUITE_P(Campaigns, MultiplayerLaunchHost, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Expansion" : "Main"; });

class MultiplayerLaunchClient : public MultiplayerScreenTest {
protected:
    // ARDEN's party waits for the host's launch.
    void ReadyParty()
    {
        LoadParty();
        OpenSession(1);
        m_nStartPopups = m_pStart->GetPopupCount();
        SetSlot(0, 1, 1, kArden);
        SetOptions(1, 1);
        Open(1);
        ASSERT_EQ(Active(), static_cast<CEngine*>(Screen()));
        ASSERT_FALSE(Screen()->CanLaunch()) << "the set-up goes on";
    }
    int m_nStartPopups = 0;
};

TEST_F(MultiplayerLaunchClient, ItFetchesTheGameAndFollowsTheHost)
{
    ReadyParty();
    g_peer = [](CPacketQueue& queue, const CPacket& sent) {
        const std::string code{char(sent.m_nCode1), char(sent.m_nCode2)};
        if (code == "RD" && sent.m_payload.size() > 4) {
            const std::string name(sent.m_payload.begin() + 4, sent.m_payload.end());
            const uint32_t nType = ReadLE32(sent.m_payload.data());
            Bytes data = {1, 2, 3, 4};
            // The areas of the game: the host's copy is the installation's.
            if (nType == RES_TYPE_ARE)
                data = LocalResource(name, nType);
            if (name == "OSTREL")
                data = gam_writer::Write(load_resources::OneMemberGame());
            else if (name == "WORLDMAP")
                data = install_writer::StartingWorldMap();
            queue.Inject(kHost, 'R', 'R', ResourceAnswer(name, nType, data));
            if (name == "WORLDMAP")
                queue.Inject(kHost, 'S', 'S', {'C', 'C'});
        } else if (code == "SS" && sent.m_payload == Bytes{'S', 'A'}) {
            queue.Inject(kHost, 'S', 'S', {'C', 'B'});
        }
    };
    Packets().Inject(kHost, 'S', 'S', {'C', '@'});
    SetOptions(0, 1);  // the host's launch clears the set-up
    Step();
    EXPECT_EQ(SentCodes({"RD:OSTREL", "RD:WORLD", "RD:DEFAULT", "SS"}),
              (std::vector<std::string>{"RD:OSTREL", "RD:WORLDMAP", "RD:DEFAULT", "SS:SA"}));
    EXPECT_TRUE(Network().IsSessionOpen());
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_FALSE(Screen()->IsLaunching());
    const int32_t nMember = GameObject()->GetPartyOrderId(0);
    ASSERT_NE(nMember, -1) << "the host's game loaded";
    EXPECT_EQ(World()->GetPortraitSelection(), 0);
    EXPECT_EQ(m_pApp->GetProgressBar().GetTotal(), 13000000);
}

TEST_F(MultiplayerLaunchClient, AGameFileThatNeverComesEndsTheSession)
{
    ReadyParty();
    Packets().Inject(kHost, 'S', 'S', {'C', '@'});
    g_nClockStep = 10000;
    SetOptions(0, 1);
    Step();
    EXPECT_EQ(SentCodes({"RD", "SS"}), (std::vector<std::string>{"RD:OSTREL"}));
    EXPECT_FALSE(Network().IsSessionOpen());
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetPopupCount(), m_nStartPopups + 1) << "the session-ended notice";
    EXPECT_FALSE(Screen()->IsLaunching());
}

}  // namespace
