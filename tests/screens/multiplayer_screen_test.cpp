// The multiplayer screen of one machine, host or client, against a scripted
// peer on the in-process session: its engine states, the party rows, the
// details fetch from the host and the game's launch on both sides.
#include "multiplayer_screen_fixture.h"

#include "app/ProgressBar.h"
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
    const int nSent = int(Packets().GetSent().size());
    const int32_t nProgress = m_pApp->GetProgressBar().GetProgress();
    PressKey(SDLK_RETURN);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_EQ(int(Packets().GetSent().size()), nSent) << "no packets";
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

}  // namespace
