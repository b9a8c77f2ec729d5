// The end of the game when the party is lost: the frozen wait, the death
// movie and the world screen's end of the game.

#include <fstream>
#include <iterator>
#include <string>

#include "game/state_fixture.h"
#include "resource/ResourceIndex.h"
#include "video/DrawLayer.h"
#include "video/gl_context.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/world/ScreenWorld.h"

namespace {

class GameOverTest : public GameOnScreenTest {
protected:
    void SetUp() override
    {
        GameOnScreenTest::SetUp();
        m_pWorld = m_pApp->GetWorldScreen();
        // The death movie is decoded into a texture of the draw layer.
        ASSERT_TRUE(glctx::Open());
        glctx::StartDrawLayer();
    }

    void TearDown() override
    {
        GameOnScreenTest::TearDown();
        DrawShutdown();
    }

    // Runs the world screen's game-over part for n ticks; the tick on which
    // the countdown ended, or -1.
    int Ticks(int n)
    {
        int nEnded = -1;
        for (int i = 1; i <= n; i++)
            if (m_pWorld->UpdateGameOver())
                nEnded = i;
        return nEnded;
    }

    bool CanSave()
    {
        uint32_t nStrref = 0;
        bool bCan = m_pGame->CanSaveGame(nStrref, true, true);
        m_nSaveRefusal = nStrref;
        return bCan;
    }

    CScreenWorld* m_pWorld = nullptr;
    uint32_t m_nSaveRefusal = 0;
};

TEST_F(GameOverTest, FreezesWaitsNinetyTicksPlaysTheMovieThenEnds)
{
    MakeParty({0});
    m_pArea->SetScrollState(3);
    m_pGame->SetPointerState(1);
    m_pGame->StartGameOver();
    EXPECT_EQ(m_pGame->GetGameOverState(), 1);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeGameOver);
    EXPECT_EQ(m_pGame->GetGameMode().m_bCutsceneRunning, 1);
    EXPECT_EQ(m_pGame->GetGameMode().m_nCutsceneGraceTicks, 45);
    EXPECT_EQ(m_pGame->GetPointerState(), 4);
    EXPECT_EQ(m_pArea->GetScrollState(), 0);
    EXPECT_EQ(m_pGame->GetGameOverCountdown(), 90);
    EXPECT_FALSE(CanSave());
    EXPECT_EQ(m_nSaveRefusal, 19255u);

    EXPECT_EQ(Ticks(89), -1);
    EXPECT_TRUE(m_pApp->GetMoviePlayerScreen()->GetLastMovie().IsEmpty());
    EXPECT_FALSE(CanSave());
    // The grace countdown waits while the game is frozen.
    EXPECT_EQ(m_pGame->GetGameMode().m_nCutsceneGraceTicks, 45);

    // The ninetieth tick plays the movie from the world screen.
    std::ifstream movie(std::string(OSTREL_SOURCE_DIR) + "/tests/resource/data/webm/solid.webm", std::ios::binary);
    m_dir.WriteFile("install/override/DEATHAND.wbm", std::string(std::istreambuf_iterator<char>(movie), {}));
    RescanOverrides("DEATHAND", "wbm");
    m_pApp->SelectEngine(m_pApp->GetInventoryScreen());
    EXPECT_TRUE(m_pWorld->UpdateGameOver());
    EXPECT_EQ(std::string(m_pApp->GetMoviePlayerScreen()->GetLastMovie()), "DEATHAND");
    EXPECT_EQ(m_pApp->GetMoviePlayerScreen()->GetReturnScreen(), static_cast<CEngine*>(m_pWorld));
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeNone);
    EXPECT_EQ(m_pGame->GetGameMode().m_bCutsceneRunning, 0);
    EXPECT_TRUE(m_pWorld->IsDeathMovieRunning());
    // While the movie plays the game goes on being over.
    EXPECT_EQ(Ticks(2), -1);
    EXPECT_TRUE(m_pWorld->IsDeathMovieRunning());
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeNone);

    // Back from the movie, the world screen ends the game.
    m_pApp->SelectEngine(m_pWorld);
    CanSave();
    EXPECT_NE(m_nSaveRefusal, 19255u) << "the game is no longer held";
    EXPECT_EQ(Ticks(1), -1);
    EXPECT_FALSE(m_pWorld->IsDeathMovieRunning());
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeGameEnded);
    EXPECT_EQ(m_pWorld->GetModalPanelId(), CScreenWorld::kDeathPanelId);
    EXPECT_FALSE(m_pGame->GetWorldTimer().IsActive());
    EXPECT_EQ(m_pGame->GetGameOverState(), 1);
}

TEST_F(GameOverTest, NothingInAnArenaGameOrAnAreaWherePartiesMayDie)
{
    m_pGame->SetNoGameOver(true);
    m_pGame->StartGameOver();
    EXPECT_EQ(m_pGame->GetGameOverState(), 0);
    m_pGame->SetNoGameOver(false);

    m_pGame->GetGameMode().m_bArenaGame = 1;
    m_pGame->StartGameOver();
    EXPECT_EQ(m_pGame->GetGameOverState(), 0);
    EXPECT_EQ(m_pGame->GetGameOverCountdown(), 0);

    m_pGame->GetGameMode().m_bArenaGame = 0;
    m_pArea->SetHeaderFlags(m_pArea->GetHeaderFlags() | 0x10);
    m_pGame->StartGameOver();
    EXPECT_EQ(m_pGame->GetGameOverState(), 0);
    EXPECT_NE(m_pGame->GetGameMode().GetMode(), CGameMode::kModeGameOver);
    CanSave();
    EXPECT_NE(m_nSaveRefusal, 19255u);
}

TEST_F(GameOverTest, ALostPartyStartsItOnceAndNeverOnTheEndingTick)
{
    std::vector<int32_t> ids = MakeParty({0, 0});
    // One member down: the other can still act.
    Sprite(ids[1])->SetStateFlags(CGameSprite::kStateDead);
    EXPECT_EQ(Ticks(3), -1);
    EXPECT_EQ(m_pGame->GetGameOverState(), 0);

    // The last one held: the next tick starts the sequence, and the running
    // countdown keeps it from starting again.
    Sprite(ids[0])->SetStateFlags(0x2000);
    EXPECT_EQ(Ticks(1), -1);
    EXPECT_EQ(m_pGame->GetGameOverCountdown(), 90);
    EXPECT_EQ(Ticks(10), -1);
    EXPECT_EQ(m_pGame->GetGameOverCountdown(), 80);

    // Neither the ending tick nor the movie nor the ended game starts it
    // again.
    EXPECT_EQ(Ticks(80), 80);
    EXPECT_EQ(Ticks(3), -1);
    EXPECT_EQ(m_pGame->GetGameOverCountdown(), 0);
    m_pApp->SelectEngine(m_pApp->GetWorldScreen());
    EXPECT_EQ(Ticks(5), -1);
    EXPECT_EQ(m_pGame->GetGameOverCountdown(), 0);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeGameEnded);
}

}  // namespace
