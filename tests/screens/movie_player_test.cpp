// The movie player in the generated installation: where frames and subtitles
// go, the seen records, the skip rules through real SDL events, and the
// pacing on an injected clock.

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Options.h"
#include "game/game_fixture.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/boot/ScreenBoot.h"
#include "ui/sdl_events.h"
#include "video/DrawLayer.h"
#include "video/ResWebm.h"
#include "video/gl_context.h"

namespace {

uint32_t s_nNow = 1;
std::vector<uint32_t> s_sleeps;
std::vector<uint32_t> s_frame;  // the screen at the last present
int s_nPresents = 0;
uint32_t FakeTicks() { return s_nNow; }
void ReadBackAtPresent()
{
    s_frame = glctx::ReadBack(0, 0, 1024, 768, 768);
    s_nPresents++;
}
void FakeSleep(uint32_t nMilliseconds)
{
    s_sleeps.push_back(nMilliseconds);
    s_nNow += nMilliseconds;
}

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(OSTREL_SOURCE_DIR) + "/tests/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SDL_Event KeyUp(int32_t nKey)
{
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.sym = nKey;
    return event;
}

class MoviePlayerTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        ASSERT_TRUE(glctx::Open(1024, 768));
        glctx::StartDrawLayer(1024, 768);
        WriteOverride("VGA.wbm", ReadFixture("screens/data/solid_640x480.webm"));
        WriteOverride("WIDE.wbm", ReadFixture("screens/data/solid_1280x720.webm"));
        WriteOverride("LATE.wbm", ReadFixture("screens/data/late.webm"));
        for (const char* pszName : {"DRLOGO", "ENDCRDIT", "MOVSND", "OSTAR1"})
            WriteOverride(std::string(pszName) + ".wbm", ReadFixture("resource/data/webm/solid.webm"));
        WriteOverride("MVESND.2da", "2DA V1.0\n*\n   OVERRIDE SOUND_OVERRIDE\nSNDMOVIE MOVSND OSTSND\n");
        WriteOption("Program Options", "Display Subtitles", "1", false);
        s_nNow = 1;
        s_sleeps.clear();
        CResWebm::SetTickSource(FakeTicks);
        CScreenMoviePlayer::SetSleepFunction(FakeSleep);
        Start();
        m_pPlayer = m_pApp->GetMoviePlayerScreen();
        m_pApp->SelectEngine(m_pApp->GetBootScreen());
    }

    void TearDown() override
    {
        if (m_pApp != nullptr && m_pApp->GetActiveEngine() == m_pPlayer)
            m_pApp->SelectEngine(m_pApp->GetBootScreen());
        CResWebm::SetTickSource(nullptr);
        CScreenMoviePlayer::SetSleepFunction(nullptr);
        DrawShutdown();
        VisGameTest::TearDown();
    }

    bool Playing() const { return m_pApp->GetActiveEngine() == m_pPlayer; }

    // Frames of the player until it leaves or n frames passed; how many ran.
    int Frames(int n)
    {
        int i = 0;
        for (; i < n && Playing(); i++) {
            m_pPlayer->TimerSynchronousUpdate();
            if (Playing())
                m_pPlayer->Render();
        }
        return i;
    }

    void Pump(const SDL_Event& event)
    {
        sdl_events::Push(event);
        m_pApp->PumpEvents();
    }

    CScreenMoviePlayer* m_pPlayer = nullptr;
};


class MoviePlayerScaling : public MoviePlayerTest {};
class MoviePlayerSkip : public MoviePlayerTest {};
class MoviePlayerSeen : public MoviePlayerTest {};
class MoviePlayerPacing : public MoviePlayerTest {};

// Red, green and blue of a read-back pixel near the fixtures' green.
uint32_t At(int32_t x, int32_t y) { return s_frame[size_t(y) * 1024 + x] & 0xFFFFFF; }
bool IsMovieGreen(uint32_t px) { return (px & 0xFF) < 90 && ((px >> 8) & 0xFF) > 150 && ((px >> 16) & 0xFF) < 120; }

TEST_F(MoviePlayerScaling, FramesAndSubtitlesLandWhereTheScreenAllows)
{
    struct Case {
        const char* pszMovie;
        const char* pszScale;
        CRect rFrame, rSubtitles;
    };
    const Case cases[] = {
        {"VGA", "1", CRect(0, 0, 1024, 768), CRect(208, 160, 816, 608)},
        {"VGA", "0", CRect(192, 144, 832, 624), CRect(208, 160, 816, 608)},
        {"WIDE", "1", CRect(0, 96, 1024, 672), CRect(-112, 40, 1136, 728)},
        {"WIDE", "0", CRect(0, 96, 1024, 672), CRect(-112, 40, 1136, 728)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszMovie) + " scale " + c.pszScale);
        WriteOption("Graphics", "Scale UI", c.pszScale, false);
        m_pPlayer->PlayMovie(c.pszMovie);
        ASSERT_TRUE(Playing());
        EXPECT_TRUE(m_pApp->IsMoviePlaying());
        s_nPresents = 0;
        g_pfnDrawPresent = ReadBackAtPresent;
        m_pPlayer->TimerSynchronousUpdate();
        g_pfnDrawPresent = nullptr;
        ASSERT_EQ(s_nPresents, 1);
        const CRect& r = m_pPlayer->GetFrameRect();
        EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int32_t>({c.rFrame.left, c.rFrame.top, c.rFrame.right, c.rFrame.bottom}));
        const CRect& s = m_pPlayer->GetSubtitleRect();
        EXPECT_EQ(std::vector<int32_t>({s.left, s.top, s.right, s.bottom}),
                  std::vector<int32_t>({c.rSubtitles.left, c.rSubtitles.top, c.rSubtitles.right, c.rSubtitles.bottom}));
        // Read back: inside the frame the movie's colour, outside it cleared.
        EXPECT_TRUE(IsMovieGreen(At(c.rFrame.left + 4, c.rFrame.top + 4)));
        EXPECT_TRUE(IsMovieGreen(At(c.rFrame.right - 4, c.rFrame.bottom - 4)));
        if (c.rFrame.top > 0) {
            EXPECT_EQ(At(c.rFrame.left + 4, c.rFrame.top - 4), 0u);
            EXPECT_EQ(At(c.rFrame.right - 4, c.rFrame.bottom + 4), 0u);
        }
        if (c.rFrame.left > 0)
            EXPECT_EQ(At(c.rFrame.left - 4, c.rFrame.top + 4), 0u);
        m_pApp->SelectEngine(m_pApp->GetBootScreen());
        EXPECT_FALSE(m_pApp->IsMoviePlaying());
    }
}

TEST_F(MoviePlayerScaling, EmptyFrameIsNotPlaced)
{
    EXPECT_TRUE(CScreenMoviePlayer::FrameRect(CSize(0, 0), CSize(1024, 768), true).IsRectEmpty());
    EXPECT_TRUE(CScreenMoviePlayer::FrameRect(CSize(640, 0), CSize(1024, 768), false).IsRectEmpty());
    // Sizes from a file cannot overflow the scaling.
    const CRect r = CScreenMoviePlayer::FrameRect(CSize(1, 0x7FFFFFFF), CSize(1024, 768), true);
    EXPECT_EQ(r.Height(), 768);
}

TEST_F(MoviePlayerSkip, SeenMoviesInAGameAndEveryMovieWithoutOne)
{
    m_pPlayer->EngineGameInit();
    struct Case {
        const char* pszWhat;
        SDL_Event event;
    };
    const Case cases[] = {
        {"space", KeyUp(32)},
        {"escape", KeyUp(27)},
        {"click", sdl_events::Button(SDL_MOUSEBUTTONUP, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_pPlayer->EngineGameInit();
        WriteOption("MOVIES", "OSTAR1", "0", false);
        // First showing in a game: the request is not honoured.
        m_pPlayer->PlayMovie("OSTAR1");
        ASSERT_TRUE(Playing());
        Pump(c.event);
        EXPECT_EQ(Frames(2), 2);
        EXPECT_TRUE(Playing());
        // The pending request would skip the next skippable movie: play it out.
        m_pApp->SelectEngine(m_pApp->GetBootScreen());
        // Second showing: seen now, skipped at once (the pending request).
        m_pPlayer->PlayMovie("OSTAR1");
        ASSERT_TRUE(Playing());
        EXPECT_EQ(Frames(5), 2);
        EXPECT_FALSE(Playing());
        // A fresh request on a seen movie skips it too.
        m_pPlayer->PlayMovie("OSTAR1");
        Pump(c.event);
        EXPECT_EQ(Frames(5), 2);
        EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetBootScreen()));
    }
    // Without a game every movie may be skipped on its first showing.
    m_pPlayer->EngineGameUninit();
    m_pPlayer->PlayMovie("VGA");
    Pump(KeyUp(32));
    EXPECT_EQ(Frames(5), 2);
}

TEST_F(MoviePlayerSkip, CallerMakesAFirstShowingSkippableAndClicksWait)
{
    m_pPlayer->EngineGameInit();
    m_pPlayer->SetSkippable();
    m_pPlayer->PlayMovie("VGA");
    Pump(KeyUp(27));
    EXPECT_EQ(Frames(5), 2);
    // The skip used the permission up: the next first showing plays out,
    // and its click waits for the next skippable movie.
    m_pPlayer->PlayMovie("WIDE");
    Pump(sdl_events::Button(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_EQ(Frames(50), 4);
    EXPECT_FALSE(Playing());
    m_pPlayer->SetSkippable();
    m_pPlayer->PlayMovie("OSTAR1");
    EXPECT_EQ(Frames(5), 2);
}

TEST_F(MoviePlayerSeen, RecordsOverridesAndRefusals)
{
    auto Seen = [](const char* pszName) { return ReadOptionInt("MOVIES", pszName, 0); };
    m_pPlayer->PlayMovie("DRLOGO");
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Seen("DRLOGO"), 1);
    EXPECT_EQ(Seen("VSTNLOGO"), 1);
    m_pPlayer->PlayMovie("ENDCRDIT");
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Seen("ENDCRDIT"), 0);
    // The override plays under the asked name's record.
    m_pPlayer->PlayMovie("SNDMOVIE");
    ASSERT_TRUE(Playing());
    ASSERT_NE(m_pPlayer->GetMovie(), nullptr);
    CResRef played;
    EXPECT_EQ(std::string(m_pPlayer->GetMovie()->GetResRef(played).GetResRefStr()), "MOVSND");
    EXPECT_EQ(Seen("SNDMOVIE"), 1);
    EXPECT_EQ(Seen("MOVSND"), 0);
    EXPECT_EQ(Frames(50), 6);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetBootScreen()));
    // A missing resource changes no screen and records nothing.
    m_pPlayer->PlayMovie("NOSUCH");
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetBootScreen()));
    EXPECT_EQ(Seen("NOSUCH"), 0);
    EXPECT_FALSE(m_pApp->IsMoviePlaying());
    // Disabled movies play nothing.
    WriteOption("Program Options", "Disable Movies", "1", false);
    m_pApp->LoadProgramOptions();
    ASSERT_TRUE(m_pApp->AreMoviesDisabled());
    m_pPlayer->PlayMovie("VGA");
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Seen("VGA"), 0);
}

TEST_F(MoviePlayerPacing, SleepsFollowTheStampsAtMostATenthOfASecond)
{
    m_pPlayer->PlayMovie("VGA");
    EXPECT_EQ(Frames(50), 4);
    ASSERT_FALSE(s_sleeps.empty());
    for (uint32_t n : s_sleeps)
        EXPECT_LE(n, CScreenMoviePlayer::kMaxSleep);
    // A stamp an hour ahead holds no frame longer than the cap; the movie
    // waits on over the following frames.
    s_sleeps.clear();
    m_pPlayer->PlayMovie("LATE");
    EXPECT_EQ(Frames(20), 20);
    EXPECT_TRUE(Playing());
    ASSERT_FALSE(s_sleeps.empty());
    for (uint32_t n : s_sleeps)
        EXPECT_LE(n, CScreenMoviePlayer::kMaxSleep);
    EXPECT_EQ(s_sleeps.back(), CScreenMoviePlayer::kMaxSleep);
}

}  // namespace
