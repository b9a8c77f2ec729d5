// The connection screen on the running program: its entry, the provider
// choice, the address popup, the popup stack, the host form and the road
// from the start screen's hand-over to the multiplayer screen, driven by
// SDL events on the offscreen driver.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/install/connection_resources.h"
#include "app/install/mp_resources.h"
#include "multiplayer/Network.h"
#include "multiplayer/node_session.h"
#include "resource/ResourceSql.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/connection/ConnectionControls.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "start_app_fixture.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"

namespace connection_screen_test {

namespace cr = connection_resources;
namespace mr = mp_resources;
using Conn = CScreenConnection;
constexpr uint32_t kNoControl = 0xFFFFFFFF;

class ConnectionScreenTest : public StartAppTest {
protected:
    void SetUp() override
    {
        StartAppTest::SetUp();
        StartToMenu();
    }

    Conn* Screen() const { return m_pApp->GetConnectionScreen(); }

    // The start screen's hand-over, then the frames of the entry: the wait
    // message, the providers listed, the default entry.
    void Enter()
    {
        Screen()->PrepareEntry(false);
        m_pStart->SelectEngine(Screen());
        for (int n = 0; n < 3; n++)
            Step();
    }

    CUIControlButton* ConnButton(uint32_t nPanel, uint32_t nControl)
    {
        CUIPanel* pPanel = Screen()->GetManager()->GetPanel(nPanel);
        return pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nControl)) : nullptr;
    }
    CUIControlEdit* Field(uint32_t nPanel, uint32_t nControl)
    {
        CUIPanel* pPanel = Screen()->GetManager()->GetPanel(nPanel);
        return pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(nControl)) : nullptr;
    }
    // A click near the control's top left corner, wherever the layout put
    // its panel.
    void ClickAt(uint32_t nPanel, uint32_t nControl)
    {
        CUIPanel* pPanel = Screen()->GetManager()->GetPanel(nPanel);
        ASSERT_NE(pPanel, nullptr);
        ASSERT_NE(pPanel->GetControl(nControl), nullptr);
        const start_resources::Place p = cr::ControlPlace(nPanel, nControl);
        const start_resources::Place panel = cr::ControlPlace(nPanel, kNoControl);
        Click(pPanel->GetPosition().x + (p.x - panel.x) + 10, pPanel->GetPosition().y + (p.y - panel.y) + 10);
        Idle();
    }
    void Type(const char* pszText)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, pszText, sizeof(event.text.text) - 1);
        sdl_events::Push(event);
        m_pApp->PumpEvents();
    }
    static std::string Setting(const char* pszName)
    {
        char szValue[128];
        return ReadOptionString("Multiplayer", pszName, "", szValue, sizeof(szValue));
    }
};

// ---- Entry ----

TEST_F(ConnectionScreenTest, ConnectionEntryFlowShowsTheWaitMessageThenTakesTcpIp)
{
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Screen()->PrepareEntry(false);
    m_pStart->SelectEngine(Screen());
    EXPECT_EQ(Screen()->GetPopup(), int32_t(Conn::kWaitPanel));
    EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeWait);
    Step();
    EXPECT_EQ(m_pApp->GetNetwork().GetProviderCount(), 0u) << "the message is drawn before the providers are listed";
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Screen()->GetPopup(), int32_t(Conn::kWaitPanel)) << "Escape on the wait message does nothing";
    Step();
    EXPECT_EQ(m_pApp->GetNetwork().GetProviderCount(), 2u);
    ASSERT_NE(ConnButton(0, 0), nullptr);
    EXPECT_FALSE(ConnButton(0, 0)->IsEnabled()) << "no provider yet";
    Step();
    EXPECT_EQ(Screen()->GetPopup(), -1);
    EXPECT_EQ(Screen()->GetCountdown(), -1);
    EXPECT_EQ(Screen()->GetProtocol(), Conn::kProtocolDirect);
    EXPECT_TRUE(m_pApp->GetNetwork().IsProviderSelected());
    EXPECT_TRUE(ConnButton(0, 0)->IsEnabled());
    EXPECT_TRUE(ConnButton(0, 2)->IsEnabled());
    EXPECT_EQ(Setting("Last Protocol Used"), "2");
}

TEST_F(ConnectionScreenTest, ConnectionProviderChoiceFromTheLastProtocol)
{
    // Before the providers are listed nothing is selected: only the
    // protocol the entry picks counts here.
    const struct {
        const char* pszLast;
        int32_t nProtocol;
    } kCases[] = {{"", 1}, {"1", 1}, {"3", 1}, {"2", 2}, {"2x", 2}, {"12", 1}};
    for (const auto& c : kCases) {
        WriteOption("Multiplayer", "Last Protocol Used", c.pszLast, false);
        Screen()->SelectLastProtocol();
        EXPECT_EQ(Screen()->GetProtocol(), c.nProtocol) << '"' << c.pszLast << '"';
    }
    EXPECT_FALSE(m_pApp->GetNetwork().IsProviderSelected());
}

TEST_F(ConnectionScreenTest, ConnectionProviderChoiceDisablesHostAndJoinWithoutAProvider)
{
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Enter();
    ASSERT_TRUE(ConnButton(0, 2)->IsEnabled());
    m_pApp->GetNetwork().UnselectServiceProvider();
    Screen()->UpdateMainPanel();
    EXPECT_FALSE(ConnButton(0, 0)->IsEnabled());
    EXPECT_FALSE(ConnButton(0, 2)->IsEnabled());
    EXPECT_TRUE(ConnButton(0, 3)->IsEnabled()) << "the protocol button stays usable";
    // The protocol popup offers the toggles of the listed providers only.
    ClickAt(0, 3);
    ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kProtocolPanel));
    CUIPanel* pProtocol = Screen()->GetManager()->GetPanel(Conn::kProtocolPanel);
    EXPECT_TRUE(pProtocol->GetControl(0)->IsActive());
    EXPECT_TRUE(pProtocol->GetControl(1)->IsActive());
    EXPECT_FALSE(pProtocol->GetControl(3)->IsActive()) << "no provider of the third kind";
    EXPECT_FALSE(ConnButton(Conn::kProtocolPanel, 9)->IsEnabled());
    ClickAt(Conn::kProtocolPanel, 0);
    EXPECT_EQ(Screen()->GetProtocol(), Conn::kProtocolOnline);
    ClickAt(Conn::kProtocolPanel, 1);
    EXPECT_EQ(Screen()->GetProtocol(), Conn::kProtocolDirect);
    EXPECT_TRUE(ConnButton(Conn::kProtocolPanel, 6)->IsEnabled());
    EXPECT_TRUE(ConnButton(Conn::kProtocolPanel, 6)->IsActive());
    EXPECT_TRUE(Screen()->CanConfirmPopup());
    ClickAt(Conn::kProtocolPanel, 6);
    EXPECT_EQ(Screen()->GetPopup(), -1);
    EXPECT_TRUE(m_pApp->GetNetwork().IsProviderSelected());
    EXPECT_TRUE(ConnButton(0, 0)->IsEnabled());
}

// ---- The address popup ----

TEST_F(ConnectionScreenTest, ConnectionJoinFlowChecksTheAddressAsTyped)
{
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Enter();
    const struct {
        const char* pszAddress;
        bool bValid;
    } kCases[] = {{"192.168.0.1", true}, {" 192.168.0.1", true}, {"192.168.0.1 ", false}, {"1.2.3", false},
                  {"1.2.3.256", false},  {"192.168.0.1:47630", false}, {"OSTAR", false},
                  {"99999999999.1.1.1", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszAddress);
        ClickAt(0, 2);
        ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kAddressPanel));
        Field(Conn::kAddressPanel, 1)->SetText(c.pszAddress);
        Screen()->OnPopupDone();
        if (c.bValid) {
            EXPECT_EQ(Screen()->GetPopupCount(), 1);
            EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeConnecting);
            EXPECT_EQ(m_pApp->GetNetwork().GetAddress(), CString("192.168.0.1")) << "stored trimmed";
            EXPECT_EQ(Setting("TCP/IP Address"), "192.168.0.1");
            EXPECT_EQ(Screen()->GetSelectedSession(), 0);
            ASSERT_TRUE(ResQuery("SELECT name, port FROM mp_sessions SEARCH id 0;"));
            EXPECT_EQ(std::string(ResColumnText(0)), "192.168.0.1");
            EXPECT_EQ(ResColumnInt(1), 47630);
            ResEndQuery();
        } else {
            EXPECT_EQ(Screen()->GetPopupCount(), 2) << "the address popup stays under the message";
            EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeBadAddress);
            EXPECT_EQ(Screen()->GetMessageText(), 20681);
        }
        // Escape closes the message only, the connecting one too.
        PressKey(SDLK_ESCAPE);
        if (!c.bValid) {
            EXPECT_EQ(Screen()->GetPopup(), int32_t(Conn::kAddressPanel));
            PressKey(SDLK_ESCAPE);
        }
        EXPECT_EQ(Screen()->GetPopup(), -1);
    }
}

TEST_F(ConnectionScreenTest, ConnectionJoinFlowWithASelectedSession)
{
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Enter();
    ClickAt(0, 2);
    ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kAddressPanel));
    ASSERT_NE(ConnButton(Conn::kAddressPanel, 3), nullptr);
    Screen()->SetSelectedSession(5);
    Screen()->RefreshPopup(Conn::kAddressPanel);
    EXPECT_TRUE(ConnButton(Conn::kAddressPanel, 3)->IsEnabled());
    // Blanks only are not empty to the confirm step: they are checked.
    Field(Conn::kAddressPanel, 1)->SetText("   ");
    Screen()->OnPopupDone();
    EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeBadAddress);
    PressKey(SDLK_ESCAPE);
    // Typing drops the session chosen elsewhere.
    ClickAt(Conn::kAddressPanel, 1);
    Type("1");
    EXPECT_EQ(Screen()->GetSelectedSession(), -1);
    // An empty field with a session joins it without the check.
    Field(Conn::kAddressPanel, 1)->SetText("");
    Screen()->SetSelectedSession(5);
    const uint32_t nJoins = Screen()->GetJoinRequests();
    Screen()->OnPopupDone();
    EXPECT_EQ(Screen()->GetJoinRequests(), nJoins + 1);
    EXPECT_TRUE(Screen()->IsJoinRequested());
    EXPECT_EQ(Screen()->GetJoinStep(), Conn::kJoinPlain);
}

// ---- The host form ----

TEST_F(ConnectionScreenTest, ConnectionHostFlowKeepsThePasswordOutOfTheSettingsFile)
{
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Enter();
    ClickAt(0, 0);
    ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kHostPanel));
    ASSERT_NE(ConnButton(Conn::kHostPanel, 10), nullptr);
    // The session name field holds the keyboard.
    Type("OSTAR1");
    EXPECT_FALSE(ConnButton(Conn::kHostPanel, 10)->IsEnabled()) << "no player name yet";
    Field(Conn::kHostPanel, 4)->SetText("GLAIVE");
    Screen()->RefreshPopup(Conn::kHostPanel);
    EXPECT_FALSE(ConnButton(Conn::kHostPanel, 10)->IsEnabled()) << "a password is no name";
    Field(Conn::kHostPanel, 1)->SetText(" ARDEN ");
    Screen()->RefreshPopup(Conn::kHostPanel);
    EXPECT_TRUE(ConnButton(Conn::kHostPanel, 10)->IsEnabled());
    EXPECT_TRUE(ConnButton(Conn::kHostPanel, 11)->IsEnabled());
    Screen()->HostNewGame();
    EXPECT_EQ(Setting("Player Name"), "ARDEN");
    EXPECT_EQ(Setting("Session Name"), "OSTAR1");
    EXPECT_EQ(Setting("Session Password"), "GLAIVE") << "the run still knows it";
    SaveOptions();
    FILE* pFile = OpenHomeFile(g_pszSettingsFile, "rb");
    ASSERT_NE(pFile, nullptr);
    std::string strFile;
    char szBuffer[4096];
    for (size_t n; (n = fread(szBuffer, 1, sizeof(szBuffer), pFile)) > 0;)
        strFile.append(szBuffer, n);
    fclose(pFile);
    EXPECT_NE(strFile.find("OSTAR1"), std::string::npos);
    EXPECT_EQ(strFile.find("GLAIVE"), std::string::npos) << "the password never reaches the file";
}

// ---- The road ----

TEST_F(ConnectionScreenTest, ConnectionRoadFromTheProtocolToTheMultiplayerScreen)
{
    // The session is hosted at a port of this test alone.
    WriteOption("Multiplayer", "Port", "47632", true);
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Enter();
    ASSERT_EQ(Screen()->GetPopup(), -1);
    ClickAt(0, 3);
    ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kProtocolPanel));
    ClickAt(Conn::kProtocolPanel, 1);
    ClickAt(Conn::kProtocolPanel, 6);
    ASSERT_EQ(Screen()->GetPopup(), -1);
    ClickAt(0, 0);
    ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kHostPanel));
    EXPECT_NE(dynamic_cast<CUIControlEditConnectionP5C1*>(Field(Conn::kHostPanel, 0)), nullptr);
    EXPECT_EQ(Screen()->GetManager()->GetCapture(), static_cast<CUIControlBase*>(Field(Conn::kHostPanel, 0)));
    Type("OSTAR1");
    EXPECT_EQ(Field(Conn::kHostPanel, 0)->GetText(), CString("OSTAR1"));
    ClickAt(Conn::kHostPanel, 1);
    EXPECT_EQ(Screen()->GetManager()->GetCapture(), static_cast<CUIControlBase*>(Field(Conn::kHostPanel, 1)));
    Type("ARDEN");
    EXPECT_EQ(Field(Conn::kHostPanel, 0)->GetText(), CString("OSTAR1"));
    EXPECT_EQ(Field(Conn::kHostPanel, 1)->GetText(), CString("ARDEN"));
    ASSERT_TRUE(ConnButton(Conn::kHostPanel, 10)->IsEnabled());
    // Hosting runs one step a frame: armed by a render, run by the tick.
    // Another run of the tests may still hold the port for a while.
    for (int nTry = 0; nTry < 20 && Active() == static_cast<CEngine*>(Screen()); nTry++) {
        if (nTry > 0)
            SDL_Delay(250);
        ClickAt(Conn::kHostPanel, 10);
        for (int n = 0; n < 6 && Active() == static_cast<CEngine*>(Screen()); n++)
            Step();
    }
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetMultiPlayerScreen()));
    EXPECT_TRUE(m_pApp->GetNetwork().IsSessionOpen());
    EXPECT_TRUE(m_pApp->GetNetwork().IsHost());
    EXPECT_EQ(m_pApp->GetMultiPlayerScreen()->GetMode(), CScreenMultiPlayer::kStateSetup);
    ASSERT_TRUE(ResQuery("SELECT port FROM mp_sessions SEARCH id ?1;", m_pApp->GetNetwork().GetSelectedSession()));
    EXPECT_EQ(ResColumnInt(0), 47632);
    ResEndQuery();
    // What is drawn is the multiplayer screen's panel: its party rows'
    // buttons, and nothing where it has no control, where the connection
    // screen's backdrop and popup were.
    Step();
    const std::vector<uint32_t> frame = Step();
    const mr::Place bare = mr::BarePoint();
    EXPECT_EQ(Grey(frame, bare.x, bare.y), 0);
    const mr::Place margin = mr::MainPanel();
    for (uint32_t nSlot = 0; nSlot < 6; nSlot++) {
        const mr::Place button = mr::PlayerButton(nSlot);
        const uint8_t nGrey = Grey(frame, margin.x + margin.x + button.x + 3, margin.y + margin.y + button.y + 3);
        EXPECT_TRUE(nGrey == start_resources::kButtonGrey[0] || nGrey == start_resources::kButtonGrey[3])
            << "slot " << nSlot << ": " << int(nGrey);
    }
}

}  // namespace connection_screen_test

namespace connection_screen_test {

// ---- The popup stack ----

TEST_F(ConnectionScreenTest, ConnectionPopupStackHidesAndRestoresWhatLiesUnder)
{
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Enter();
    CUIPanel* pMain = Screen()->GetManager()->GetPanel(Conn::kMainPanel);
    CUIPanel* pAddress = Screen()->GetManager()->GetPanel(Conn::kAddressPanel);
    CUIPanel* pMessage = Screen()->GetManager()->GetPanel(Conn::kOneButtonPanel);
    ClickAt(0, 2);
    EXPECT_FALSE(pMain->IsEnabled());
    EXPECT_TRUE(pAddress->IsActive());
    Type("OSTAR");
    ClickAt(Conn::kAddressPanel, 3);
    ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kOneButtonPanel));
    EXPECT_FALSE(pAddress->IsActive()) << "hidden under the message";
    EXPECT_FALSE(pAddress->IsEnabled());
    EXPECT_TRUE(pMessage->IsActive());
    EXPECT_EQ(Screen()->GetMessageButtonCount(), 1);
    PressKey(SDLK_ESCAPE);
    EXPECT_TRUE(pAddress->IsActive()) << "shown again";
    EXPECT_TRUE(pAddress->IsEnabled());
    EXPECT_TRUE(ConnButton(Conn::kAddressPanel, 3)->IsEnabled()) << "its refresh ran again";
    // The message's own button returns to the start screen.
    ClickAt(Conn::kAddressPanel, 3);
    ASSERT_EQ(Screen()->GetMessageMode(), Conn::kModeBadAddress);
    ClickAt(Conn::kOneButtonPanel, 1);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_FALSE(m_pApp->GetNetwork().IsProviderSelected());
    EXPECT_EQ(Screen()->GetPopup(), -1) << "leaving the screen closes every popup";
}

// ---- The command line ----

class ConnectionCommandLine : public ConnectionScreenTest {
protected:
    void SetUp() override { StartAppTest::SetUp(); }
    void StartWith(const std::vector<std::string>& words)
    {
        Start(words);
        Step();
        Step();
        Screen()->PrepareEntry(true);
        if (Active() != static_cast<CEngine*>(Screen()))
            static_cast<CScreenBase*>(Active())->SelectEngine(Screen());
        EXPECT_FALSE(Screen()->IsAcceptingInput()) << "the screen runs by itself";
        for (int n = 0; n < 3; n++)
            Step();
    }
};

TEST_F(ConnectionCommandLine, HostOpensTheHostFormWithTheSessionName)
{
    StartWith({"+host", "4711", "+hostname", "OSTAR1"});
    EXPECT_EQ(Screen()->GetPopup(), int32_t(Conn::kHostPanel));
    EXPECT_EQ(Screen()->GetProtocol(), Conn::kProtocolDirect);
    EXPECT_EQ(Setting("Last Protocol Used"), "2");
    EXPECT_EQ(Field(Conn::kHostPanel, 0)->GetText(), CString("OSTAR1"));
    EXPECT_TRUE(Screen()->IsAcceptingInput());
    EXPECT_FALSE(m_pApp->IsCommandLineRequestPending());
}

TEST_F(ConnectionCommandLine, ConnectShowsTheConnectingMessageAndStoresTheAddress)
{
    StartWith({"+connect", "127.0.0.1"});
    EXPECT_EQ(Screen()->GetPopup(), int32_t(Conn::kWaitPanel));
    EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeConnecting);
    EXPECT_EQ(m_pApp->GetNetwork().GetAddress(), CString("127.0.0.1"));
    EXPECT_EQ(Setting("TCP/IP Address"), "127.0.0.1");
    EXPECT_TRUE(Screen()->IsAcceptingInput());
    EXPECT_FALSE(m_pApp->IsCommandLineRequestPending());
}

}  // namespace connection_screen_test

namespace connection_screen_test {

// ---- Joining ----

class ConnectionJoinFlow : public ConnectionScreenTest {
protected:
    int32_t AddRow(const char* pszPassword, int32_t nFlags)
    {
        ResExec("INSERT INTO mp_sessions (name, password, flags, port) VALUES($1, $2, ?3, ?4);", "127.0.0.1",
                pszPassword, nFlags, 47630);
        int32_t nId = -1;
        if (ResQuery("SELECT last_insert_id(mp_sessions);")) {
            nId = ResColumnInt(0);
            ResEndQuery();
        }
        return nId;
    }
};

TEST_F(ConnectionJoinFlow, APasswordRowAsksForItsPasswordUnlessItCarriesOne)
{
    WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    Enter();
    Screen()->SetSelectedSession(AddRow("", 2));
    Screen()->BeginJoin();
    EXPECT_EQ(Screen()->GetPopup(), int32_t(Conn::kPasswordPanel));
    EXPECT_FALSE(Screen()->IsJoinRequested());
    EXPECT_FALSE(ConnButton(Conn::kPasswordPanel, 1)->IsEnabled()) << "no password typed";
    Type("GLAIVE");
    ASSERT_TRUE(ConnButton(Conn::kPasswordPanel, 1)->IsEnabled());
    ClickAt(Conn::kPasswordPanel, 1);
    EXPECT_TRUE(Screen()->IsJoinRequested());
    EXPECT_EQ(Screen()->GetJoinStep(), Conn::kJoinPassword);
    EXPECT_EQ(Setting("Session Password"), "GLAIVE");
    PressKey(SDLK_ESCAPE);

    Screen()->SetSelectedSession(AddRow("GLAIVE", 2));
    Screen()->BeginJoin();
    EXPECT_EQ(Screen()->GetJoinStep(), Conn::kJoinPassword) << "a stored password joins at once";
    Screen()->SetSelectedSession(AddRow("", 0));
    Screen()->BeginJoin();
    EXPECT_EQ(Screen()->GetJoinStep(), Conn::kJoinPlain);
}

}  // namespace connection_screen_test

namespace connection_screen_test {

// ---- Joining a real host ----

// This program joins an mpnode host over ENet on 127.0.0.1 through the
// screen's own join: the address popup, the connect and join machines and
// the player-name popup. Host and joiner meet through the port option at a
// port of each test's own, so that tests running beside each other never
// reach each other's host.
class ConnectionJoinHost : public ConnectionJoinFlow {
protected:
    void SetUp() override
    {
        ConnectionJoinFlow::SetUp();
        WriteOption("Multiplayer", "Last Protocol Used", "2", false);
    }
    void UsePort(const char* pszPort)
    {
        m_strPort = pszPort;
        WriteOption("Multiplayer", "Port", pszPort, true);
    }
    // An mpnode host of the session at the test's port, tried again while
    // another run of the tests still holds it; null when none would start.
    std::unique_ptr<CNode> StartHost(const std::vector<std::string>& args)
    {
        std::vector<std::string> words = {"Port=" + m_strPort};
        words.insert(words.end(), args.begin(), args.end());
        return StartNodeHost(words);
    }
    // Frames until the test holds or the deadline passes.
    template <class Pred>
    bool StepUntil(Pred pred, uint32_t nMillis = 10000)
    {
        const uint64_t nEnd = SDL_GetTicks64() + nMillis;
        while (!pred()) {
            if (SDL_GetTicks64() >= nEnd)
                return false;
            Step();
            SDL_Delay(1);
        }
        return true;
    }
    // The address typed into the address popup and confirmed by clicks.
    void ConfirmTyped(const char* pszAddress)
    {
        ClickAt(0, 2);
        ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kAddressPanel));
        Type(pszAddress);
        ClickAt(Conn::kAddressPanel, 3);
        ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kOneButtonPanel));
        ASSERT_EQ(Screen()->GetMessageMode(), Conn::kModeConnecting);
    }

    std::string m_strPort;
};

TEST_F(ConnectionJoinHost, ConnectionJoinFlowReachesTheMultiplayerScreenOfARealHost)
{
    UsePort("47633");
    std::unique_ptr<CNode> pHost = StartHost({"host", "OSTAR"});
    ASSERT_NE(pHost, nullptr);
    Enter();
    ConfirmTyped("127.0.0.1");
    // Escape takes the connecting message away and nothing more: the
    // connect and join machines go on to the player-name popup.
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Screen()->GetPopup(), -1);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Screen()));
    ASSERT_TRUE(StepUntil([&] { return Screen()->GetPopup() == int32_t(Conn::kNamePanel); })) << pHost->Transcript();
    EXPECT_TRUE(m_pApp->GetNetwork().IsSessionOpen());
    EXPECT_FALSE(m_pApp->GetNetwork().IsHost());

    // The host's own name is taken: refused, the name popup under the message.
    EXPECT_FALSE(ConnButton(Conn::kNamePanel, 7)->IsEnabled()) << "no name typed";
    Type("OSTAR");
    ClickAt(Conn::kNamePanel, 7);
    ASSERT_EQ(Screen()->GetPopupCount(), 2);
    EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeNotCreated);
    EXPECT_EQ(Screen()->GetMessageText(), 18987);
    PressKey(SDLK_ESCAPE);
    ASSERT_EQ(Screen()->GetPopup(), int32_t(Conn::kNamePanel));
    EXPECT_TRUE(m_pApp->GetNetwork().IsSessionOpen()) << "the refusal keeps the session";

    Field(Conn::kNamePanel, 5)->SetText("");
    ClickAt(Conn::kNamePanel, 5);
    Type("ARDEN");
    ClickAt(Conn::kNamePanel, 7);
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetMultiPlayerScreen()));
    EXPECT_EQ(m_pApp->GetMultiPlayerScreen()->GetMode(), CScreenMultiPlayer::kStateSetup);
    EXPECT_TRUE(GameObject()->GetMultiplayerSettings().IsJoining());
    EXPECT_EQ(Setting("Player Name"), "ARDEN");
    // The host hears of the player while this program runs its frames.
    EXPECT_TRUE(StepUntil([&] { return pHost->WaitFor("slot 1 2 ARDEN", 20); })) << pHost->Transcript();
}

TEST_F(ConnectionJoinHost, ConnectionJoinFlowShowsTheHostsPasswordRefusal)
{
    // The address's row carries no password flag: the join goes without
    // one and the host refuses it for the password.
    UsePort("47634");
    std::unique_ptr<CNode> pHost = StartHost({"host", "OSTAR", "GLAIVE"});
    ASSERT_NE(pHost, nullptr);
    Enter();
    ConfirmTyped("127.0.0.1");
    ASSERT_TRUE(StepUntil([&] { return Screen()->GetMessageMode() != Conn::kModeConnecting; })) << pHost->Transcript();
    EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeRefused);
    EXPECT_EQ(Screen()->GetMessageText(), 18985);
    EXPECT_EQ(Screen()->GetPopupCount(), 1) << "the connecting message made way";
    ClickAt(Conn::kOneButtonPanel, 1);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
}

TEST_F(ConnectionJoinHost, ConnectionJoinFlowWaitsOnASilentAddressUntilAbandoned)
{
    // Nobody hosts at the port: the join stays pending, frame after frame,
    // until the connecting message's button abandons it.
    UsePort("47635");
    Enter();
    ConfirmTyped("127.0.0.1");
    ASSERT_TRUE(StepUntil([&] { return Screen()->IsJoinRequested(); }));
    for (int n = 0; n < 50; n++) {
        Step();
        SDL_Delay(20);
    }
    EXPECT_TRUE(Screen()->IsJoinRequested()) << "still pending after a second";
    EXPECT_EQ(Screen()->GetPopup(), int32_t(Conn::kOneButtonPanel));
    EXPECT_EQ(Screen()->GetMessageMode(), Conn::kModeConnecting);
    ClickAt(Conn::kOneButtonPanel, 1);
    EXPECT_FALSE(Screen()->IsJoinRequested());
    EXPECT_EQ(Screen()->GetPopup(), -1);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Screen())) << "TCP/IP stays on the screen";
    for (int n = 0; n < 3; n++)
        Step();
    EXPECT_EQ(Screen()->GetPopup(), -1) << "no late outcome of the abandoned join";
}

}  // namespace connection_screen_test
