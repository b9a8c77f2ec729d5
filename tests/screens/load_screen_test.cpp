// The load screen in the running program: its four rows over the catalogue
// as drawn, the scroll window, the loads by double click and button, a
// refused game file, the cancel by mode and the delete question.

#include <SDL.h>

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "game/portrait_fixture.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/dp_fixture.h"
#include "multiplayer/Network.h"
#include "save_folder_fixture.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"

namespace {

using gam_writer::Bytes;
namespace lr = load_resources;

constexpr uint8_t kPreviewGrey = 0x90, kPortraitGrey = 0xB0;

class LoadScreenTest : public SaveFolderTest {
protected:
    // The program runs to the start screen's menu before the saves are written.
    void SetUp() override
    {
        SaveFolderTest::SetUp();
        StartToMenu();
    }

    // The load screen opened in that mode.
    std::vector<uint32_t> Open(int32_t nMode = CScreenLoad::kModeStart)
    {
        Rescan(nMode);
        m_pStart->SelectEngine(Load());
        return Step();
    }

    CUIPanel* MainPanel() const { return Load()->GetManager()->GetPanel(0); }

    // The question where the layout placed it.
    lr::Place QuestionPlace() const
    {
        const CUIPanel* pPanel = Load()->GetManager()->GetPanel(CScreenLoad::kDeletePanel);
        const lr::Place q = lr::QuestionPanel();
        return {pPanel->GetPosition().x, pPanel->GetPosition().y, q.w, q.h};
    }

    std::string LabelText(uint32_t nId) const
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(MainPanel()->GetControl(nId));
        return pLabel != nullptr ? std::string(static_cast<const char*>(pLabel->GetText())) : "?";
    }

    bool Enabled(uint32_t nId) const
    {
        auto* pButton = dynamic_cast<CUIControlButton*>(MainPanel()->GetControl(nId));
        return pButton != nullptr && pButton->IsEnabled();
    }

    void ClickAt(const start_resources::Place& p) { Click(p.x + 10, p.y + 10); }

    static void WritePictures(const std::string& folder)
    {
        const std::string preview = portrait_fixture::SolidBmp24(12, 9, 0x010101u * kPreviewGrey);
        const std::string portrait = portrait_fixture::SolidBmp24(4, 6, 0x010101u * kPortraitGrey);
        WriteSaveFile("save", folder, "Ostrel.BMP", Bytes(preview.begin(), preview.end()));
        WriteSaveFile("save", folder, "PORTRT1.BMP", Bytes(portrait.begin(), portrait.end()));
    }

    static Bytes LoadableGame() { return gam_writer::Write(install_writer::StartingGame()); }
};

// ---- Rows ----

using SaveSlotRows = LoadScreenTest;

TEST_F(SaveSlotRows, SevenSavesShowEntriesThreeToSixAsDrawn)
{
    WriteSaves(7);
    WritePictures("000000013-Save3");
    const std::vector<uint32_t> px = Open();
    ASSERT_EQ(Active(), static_cast<CEngine*>(Load()));
    EXPECT_EQ(Load()->GetFirstSlot(), 3);
    for (uint32_t n = 0; n < 4; n++) {
        EXPECT_EQ(LabelText(0x10000008 + n), "Save" + std::to_string(3 + n)) << n;
        EXPECT_TRUE(Enabled(26 + n)) << n;
        EXPECT_TRUE(Enabled(30 + n)) << n;
    }
    // Play time 1500 ticks: the chapter text (none) and the time text.
    EXPECT_NE(LabelText(0x10000010), "");
    // Row 0 has its pictures; the others fill their previews with black.
    const lr::Place p0 = lr::Preview(0), p1 = lr::Preview(1), portrait = lr::Portrait(0, 1);
    EXPECT_EQ(Grey(px, p0.x + p0.w / 2, p0.y + p0.h / 2), kPreviewGrey);
    EXPECT_EQ(Grey(px, portrait.x + portrait.w / 2, portrait.y + portrait.h / 2), kPortraitGrey);
    EXPECT_EQ(Grey(px, p1.x + p1.w / 2, p1.y + p1.h / 2), 0);
    const lr::Place noPortrait = lr::Portrait(1, 1);
    EXPECT_EQ(Grey(px, noPortrait.x + 5, noPortrait.y + 5), start_resources::kBackGrey);
}

TEST_F(SaveSlotRows, TwoSavesLeaveRowsTwoAndThreeEmpty)
{
    WriteSaves(2);
    const std::vector<uint32_t> px = Open();
    EXPECT_EQ(Load()->GetFirstSlot(), 0);
    EXPECT_EQ(LabelText(0x10000009), "Save1");
    for (uint32_t n : {2u, 3u}) {
        EXPECT_EQ(LabelText(0x10000008 + n), "") << n;
        EXPECT_EQ(LabelText(0x10000010 + n), "") << n;
        EXPECT_FALSE(Enabled(26 + n)) << n;
        EXPECT_FALSE(Enabled(30 + n)) << n;
    }
    const lr::Place p2 = lr::Preview(2);
    EXPECT_EQ(Grey(px, p2.x + 5, p2.y + 5), start_resources::kBackGrey);
    // A click on an empty row's load button does nothing.
    ClickAt(lr::LoadButton(3));
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Load()));
}

TEST_F(SaveSlotRows, NineSavesScrollBetweenBothEnds)
{
    WriteSaves(9);
    Open();
    EXPECT_EQ(Load()->GetFirstSlot(), 5);
    const lr::Place p = lr::Preview(1);
    sdl_events::Push(sdl_events::Motion(p.x + 5, p.y + 5));
    sdl_events::Push(sdl_events::Wheel(-1));  // down: already at the end
    Step();
    EXPECT_EQ(Load()->GetFirstSlot(), 5);
    sdl_events::Push(sdl_events::Wheel(1));
    Step();
    EXPECT_EQ(Load()->GetFirstSlot(), 4);
    EXPECT_EQ(LabelText(0x10000008), "Save4");
    for (int i = 0; i < 6; i++)
        sdl_events::Push(sdl_events::Wheel(1));
    Step();
    EXPECT_EQ(Load()->GetFirstSlot(), 0);
    EXPECT_EQ(LabelText(0x10000008), "Save0");
}

TEST_F(SaveSlotRows, ThumbDraggedUpAndDownMovesTheWindow)
{
    WriteSaves(9);
    Open();
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(MainPanel()->GetControl(25));
    ASSERT_NE(pBar, nullptr);
    ASSERT_EQ(Load()->GetFirstSlot(), 5);
    const CPoint origin = MainPanel()->GetPosition();
    const CRect thumb = pBar->GetThumbRect();
    const int32_t x = origin.x + (thumb.left + thumb.right) / 2;
    const int32_t y = origin.y + (thumb.top + thumb.bottom) / 2;
    const lr::Place bar = lr::ScrollBar();
    // Pressed on the thumb at the bottom and dragged past the bar's top: the first entries.
    sdl_events::Push(sdl_events::Motion(x, y));
    sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONDOWN, x, y));
    Step();
    ASSERT_TRUE(pBar->IsDragging());
    sdl_events::Push(sdl_events::Motion(x, bar.y - 40));
    Step();
    EXPECT_EQ(Load()->GetFirstSlot(), 0);
    EXPECT_EQ(LabelText(0x10000008), "Save0");
    // Halfway down the travel: the middle of the five windows.
    sdl_events::Push(sdl_events::Motion(x, y - pBar->GetTravel() / 2));
    Step();
    EXPECT_EQ(Load()->GetFirstSlot(), 2);
    sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONUP, x, y - pBar->GetTravel() / 2));
    Step();
    EXPECT_FALSE(pBar->IsDragging());
    EXPECT_EQ(LabelText(0x10000008), "Save2");
}

TEST_F(SaveSlotRows, TheInstallationsHomeSaveShowsItsNameAndPictures)
{
    ASSERT_TRUE(lr::WriteHomeSave(ResolveAliasPath("home:/")));
    const std::vector<uint32_t> px = Open();
    ASSERT_EQ(Load()->GetSlotCount(), 1);
    EXPECT_EQ(LabelText(0x10000008), "Cellar");
    EXPECT_TRUE(Enabled(26));
    // The preview and the member's portrait are drawn, neither black nor the background.
    const lr::Place preview = lr::Preview(0), portrait = lr::Portrait(0, 0);
    for (const lr::Place& p : {preview, portrait}) {
        const uint8_t grey = Grey(px, p.x + p.w / 2, p.y + p.h / 2);
        EXPECT_NE(grey, 0);
        EXPECT_NE(grey, start_resources::kBackGrey);
    }
    // Written again, the user's save is left as it is.
    ASSERT_TRUE(lr::WriteHomeSave(ResolveAliasPath("home:/")));
}

// ---- Modes ----

using LoadScreenModes = LoadScreenTest;

TEST_F(LoadScreenModes, PreviewDoubleClickLoadsSingleClickDoesNot)
{
    WriteSave("000000012-Harbour", LoadableGame());
    Open();
    const lr::Place p = lr::Preview(0);
    ClickAt(p);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Load()));
    Idle();
    ClickAt(p);
    ClickAt(p);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    EXPECT_EQ(GameObject()->GetSaveName(), CString("000000012-Harbour"));
    EXPECT_EQ(Load()->GetSlotCount(), 0);  // released
}

TEST_F(LoadScreenModes, RefusedGameFileKeepsTheScreenWithItsCatalogue)
{
    Bytes broken = LoadableGame();
    broken.resize(0x60);
    WriteSave("000000012-Broken", broken);
    WriteSaves(1);
    Open();
    ASSERT_EQ(Load()->GetSlotCount(), 2);
    ClickAt(lr::LoadButton(1));
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Load()));
    EXPECT_EQ(Load()->GetSlotCount(), 2);
    EXPECT_EQ(LabelText(0x10000009), "Broken");
}

TEST_F(LoadScreenModes, CancelLeadsByMode)
{
    Open(CScreenLoad::kModeInGame);
    EXPECT_EQ(Load()->GetEngineState(), CScreenLoad::kModeInGame);
    ClickAt(lr::CancelButton());
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeSinglePlayer);
}

class LoadScreenModesSession : public LoadScreenTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // A session with this program as its host, over the tests' in-process
    // transport: no port to share with tests running beside.
    void HostSession()
    {
        CNetwork& network = m_pApp->GetNetwork();
        network.EnumerateServiceProviders();
        ASSERT_TRUE(network.SelectServiceProvider(0));
        network.GetDPWrapper().SetTransport(std::make_unique<CTestTransport>());
        ASSERT_TRUE(network.InitializeConnection(true));
        network.SetSessionName("Cellar");
        network.SetLocalPlayerName("OSTAR");
        ASSERT_TRUE(network.HostNewSession());
        uint32_t nReason = 0;
        ASSERT_TRUE(network.CreatePlayer(nReason));
    }
};

// The host's load sets the session's party up and opens its set-up.
TEST_P(LoadScreenModesSession, HostLoadOpensThePartySetUp)
{
    HostSession();
    WriteSave("000000012-Harbour", LoadableGame(), "mpsave");  // a session's root
    Open(GetParam());
    ClickAt(lr::LoadButton(0));
    Step();
    CScreenMultiPlayer* pMultiPlayer = m_pApp->GetMultiPlayerScreen();
    EXPECT_EQ(Active(), static_cast<CEngine*>(pMultiPlayer));
    EXPECT_EQ(pMultiPlayer->GetMode(), 1);
    EXPECT_EQ(GameObject()->GetMultiplayerSettings().GetOptionA(), 1);
    EXPECT_EQ(Load()->GetSlotCount(), 0);  // released
}

// Cancel closes the session for the start screen's campaign menu.
TEST_P(LoadScreenModesSession, CancelClosesTheSession)
{
    HostSession();
    CNetwork& network = m_pApp->GetNetwork();
    Rescan(GetParam());
    m_pStart->SelectEngine(Load());
    Step();
    ClickAt(lr::CancelButton());
    Step();
    EXPECT_FALSE(network.IsSessionOpen());
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
}

INSTANTIATE_TEST_SUITE_P(Modes, LoadScreenModesSession,
                         ::testing::Values(CScreenLoad::kModeSessionHost, CScreenLoad::kModeInSession));

TEST_F(LoadScreenModes, ReturnWithoutAPopupDoesNothing)
{
    WriteSaves(2);
    Open();
    PressKey(SDLK_RETURN);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Load()));
    EXPECT_EQ(Load()->GetPopupCount(), 0);
    EXPECT_EQ(Load()->GetSlotCount(), 2);
}

// ---- The delete question ----

using LoadScreenDelete = LoadScreenTest;

TEST_F(LoadScreenDelete, AnswerZeroDeletesAndKeepsTheFirstRowInRange)
{
    WriteSaves(5);
    Open();
    ASSERT_EQ(Load()->GetFirstSlot(), 1);
    ClickAt(lr::DeleteButton(3));
    std::vector<uint32_t> px = Step();
    ASSERT_EQ(Load()->GetPopupCount(), 1);
    const lr::Place q = QuestionPlace();
    EXPECT_EQ(Grey(px, q.x + 4, q.y + q.h - 4), start_resources::kPopupGrey);
    // The main panel takes no clicks under the question.
    Idle();
    ClickAt(lr::LoadButton(0));
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Load()));
    Idle();
    const lr::Place a = lr::Answer(1);
    Click(q.x + a.x + 10, q.y + a.y + 10);
    px = Step();
    EXPECT_EQ(Load()->GetPopupCount(), 0);
    EXPECT_EQ(Load()->GetSlotCount(), 4);
    EXPECT_EQ(Load()->GetFirstSlot(), 0);
    EXPECT_EQ(LabelText(0x1000000B), "Save3");
    EXPECT_NE(Grey(px, q.x + 4, q.y + q.h - 4), start_resources::kPopupGrey);
}

TEST_F(LoadScreenDelete, EscapeClosesTheQuestionThenLeaves)
{
    WriteSaves(2);
    Open();
    ClickAt(lr::DeleteButton(0));
    Step();
    ASSERT_EQ(Load()->GetPopupCount(), 1);
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_EQ(Load()->GetPopupCount(), 0);
    EXPECT_EQ(Load()->GetSlotCount(), 2);
    EXPECT_TRUE(Enabled(26));
    EXPECT_EQ(Active(), static_cast<CEngine*>(Load()));
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeSinglePlayer);
}

TEST_F(LoadScreenDelete, ReturnAnswersTheQuestionWithDelete)
{
    WriteSaves(2);
    Open();
    ClickAt(lr::DeleteButton(0));
    Step();
    PressKey(SDLK_RETURN);
    Step();
    EXPECT_EQ(Load()->GetPopupCount(), 0);
    ASSERT_EQ(Load()->GetSlotCount(), 1);
    EXPECT_EQ(LabelText(0x10000008), "Save1");
}

}  // namespace
