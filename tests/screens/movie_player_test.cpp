// The movie player in the generated installation: where frames and subtitles
// go, the seen records, the skip rules through real SDL events, and the
// pacing on an injected clock.

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Options.h"
#include "libsql/sql.h"
#include "game/game_fixture.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/boot/ScreenBoot.h"
#include "ui/GameCursor.h"
#include "ui/sdl_events.h"
#include "video/DrawLayer.h"
#include "video/ResWebm.h"
#include "video/VidMode.h"
#include "video/fnt_writer.h"
#include "video/gl_context.h"
#include "video/mos_writer.h"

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
        for (const char* pszName : {"DRLOGO", "ENDCRDIT", "CREDITS", "MOVSND", "OSTAR1"})
            WriteOverride(std::string(pszName) + ".wbm", ReadFixture("resource/data/webm/solid.webm"));
        WriteOverride("BROKEN.wbm", "not a movie at all");
        WriteOverride("MVESND.2da", "2DA V1.0\n*\n   OVERRIDE SOUND_OVERRIDE\nSNDMOVIE MOVSND OSTSND\n");
        WriteOption("Program Options", "Display Subtitles", "1", false);
        // The font "SUBTITLE": line height 8, 'a' a 4 x 6 white box
        // advancing 5. Drawn with the player's mix its boxes are 0xCCCCCC.
        const Bytes font = WriteFnt(BoxGlyphFnt());
        const Bytes page = WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF)));
        WriteOverride("SUBTITLE.fnt", std::string(font.begin(), font.end()));
        WriteOverride("SUBTITLE.bmp", std::string(page.begin(), page.end()));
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

bool IsSubtitleGrey(uint32_t px)
{
    for (int nShift = 0; nShift < 24; nShift += 8)
        if (int((px >> nShift) & 0xFF) < 0xC4 || int((px >> nShift) & 0xFF) > 0xD4)
            return false;
    return true;
}

// The subtitle pixels inside r (right and bottom exclusive).
int SubtitlePixels(const CRect& r)
{
    int n = 0;
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, 768); y++)
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, 1024); x++)
            n += IsSubtitleGrey(At(x, y)) ? 1 : 0;
    return n;
}

TEST_F(MoviePlayerScaling, SubtitleRowsAreDrawnInTheirCornersOfTheMovie)
{
    // The rows of the subtitle table (its columns as the table is created,
    // the stray "integer" column among them): each its own text, place and
    // frames. Codes outside the font's three fall back to the left and top.
    sql_exec(g_pDatabase,
             "CREATE TABLE IF NOT EXISTS movies( movie string, start_frame integer, end_frame, integer, "
             "strref integer, halign integer, valign integer );"
             "INSERT INTO movies ROWS( 'VGA', 0, 100, 0, 1, 0, 0, 'VGA', 0, 100, 0, 2, 1, 1, "
             "'VGA', 0, 100, 0, 3, 2, 2, 'VGA', 0, 100, 0, 4, 9, 196610, 'VGA', 0, 100, 0, 0, 2, 1, "
             "'VGA', 5, 100, 0, 5, 1, 0, 'WIDE', 0, 100, 0, 5, 1, 0 );");
    m_pApp->GetTlkTable().LoadOverrides();
    const char* texts[] = {"", "a", "aa", "aaa", "aaaaaaa", "aaaaaaaaaa"};
    for (uint32_t n = 1; n <= 5; n++)
        m_pApp->GetTlkTable().SetOverrideString(n, texts[n]);
    for (const char* pszScale : {"1", "0"}) {
        SCOPED_TRACE(std::string("scale ") + pszScale);
        WriteOption("Graphics", "Scale UI", pszScale, false);
        m_pPlayer->PlayMovie("VGA");
        ASSERT_TRUE(Playing());
        g_pfnDrawPresent = ReadBackAtPresent;
        m_pPlayer->TimerSynchronousUpdate();
        g_pfnDrawPresent = nullptr;
        // The subtitle rectangle is (208, 160)-(816, 608) either way.
        const CRect sub = m_pPlayer->GetSubtitleRect();
        ASSERT_EQ(sub.left, 208);
        ASSERT_EQ(sub.bottom, 608);
        const int nTopLeft = SubtitlePixels(CRect(sub.left, sub.top, sub.left + 16, sub.top + 12));
        EXPECT_GT(nTopLeft, 0);
        EXPECT_GT(SubtitlePixels(CRect(sub.right - 16, sub.bottom - 12, sub.right, sub.bottom)), 0);
        const int32_t nMidX = (sub.left + sub.right) / 2, nMidY = (sub.top + sub.bottom) / 2;
        EXPECT_GT(SubtitlePixels(CRect(nMidX - 10, nMidY - 8, nMidX + 10, nMidY + 8)), 0);
        // Row 4's seven boxes ran on from the top-left corner (their codes
        // were not the font's), not down the left edge's middle.
        EXPECT_GT(SubtitlePixels(CRect(sub.left + 20, sub.top, sub.left + 36, sub.top + 12)), 0);
        EXPECT_EQ(SubtitlePixels(CRect(sub.left, nMidY - 12, sub.left + 40, nMidY + 12)), 0);
        // Nothing else: the strref 0 row, the later frames' row and the
        // other movie's row stay out, and no box leaves the rectangle.
        EXPECT_EQ(SubtitlePixels(CRect(nMidX - 30, sub.bottom - 12, nMidX + 30, sub.bottom)), 0);
        EXPECT_EQ(SubtitlePixels(CRect(sub.right - 60, sub.top, sub.right, sub.top + 12)), 0);
        EXPECT_EQ(SubtitlePixels(CRect(0, 0, 1024, 768)) - SubtitlePixels(sub), 0);
        m_pApp->SelectEngine(m_pApp->GetBootScreen());
    }
    // With the option off no row is drawn.
    WriteOption("Program Options", "Display Subtitles", "0", false);
    m_pApp->LoadFontOptions();
    m_pPlayer->PlayMovie("VGA");
    g_pfnDrawPresent = ReadBackAtPresent;
    m_pPlayer->TimerSynchronousUpdate();
    g_pfnDrawPresent = nullptr;
    EXPECT_EQ(SubtitlePixels(CRect(0, 0, 1024, 768)), 0);
}

TEST_F(MoviePlayerScaling, PointerIsHiddenWhileAMoviePlays)
{
    CGameCursor* pCursor = m_pApp->GetCursor();
    ASSERT_NE(pCursor, nullptr);
    ASSERT_TRUE(pCursor->IsLoaded());
    m_pPlayer->PlayMovie("VGA");
    ASSERT_TRUE(Playing());
    EXPECT_FALSE(pCursor->IsLoaded());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    if (g_pVidMode != nullptr) {
        EXPECT_EQ(g_pVidMode->m_bPointerShown, 0u);
    }
    EXPECT_EQ(Frames(50), 4);
    EXPECT_TRUE(pCursor->IsLoaded());
    if (g_pVidMode != nullptr) {
        EXPECT_EQ(g_pVidMode->m_bPointerShown, 1u);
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
    for (const char* pszCredits : {"ENDCRDIT", "CREDITS"}) {
        m_pPlayer->PlayMovie(pszCredits);
        EXPECT_TRUE(Playing());
        EXPECT_EQ(Seen(pszCredits), 0);
    }
    // The override plays under the asked name's record.
    m_pPlayer->PlayMovie("SNDMOVIE");
    ASSERT_TRUE(Playing());
    ASSERT_NE(m_pPlayer->GetMovie(), nullptr);
    CResRef played;
    EXPECT_EQ(std::string(m_pPlayer->GetMovie()->GetResRef(played).GetResRefStr()), "MOVSND");
    EXPECT_EQ(Seen("SNDMOVIE"), 1);
    EXPECT_EQ(Seen("MOVSND"), 0);
    // Its subtitles are the played movie's: the top-left row of "MOVSND"
    // shows in the 64 x 48 frame's subtitle rectangle, the bottom-right row
    // of "SNDMOVIE" does not.
    m_pApp->GetTlkTable().LoadOverrides();
    m_pApp->GetTlkTable().SetOverrideString(1, "a");
    m_pApp->GetTlkTable().SetOverrideString(2, "aa");
    sql_exec(g_pDatabase, "INSERT INTO movies ROWS( 'MOVSND', 0, 100, 0, 1, 0, 0, "
                          "'SNDMOVIE', 0, 100, 0, 2, 1, 1 );");
    g_pfnDrawPresent = ReadBackAtPresent;
    m_pPlayer->TimerSynchronousUpdate();
    g_pfnDrawPresent = nullptr;
    const CRect sub = m_pPlayer->GetSubtitleRect();
    ASSERT_EQ(std::vector<int32_t>({sub.left, sub.top, sub.right, sub.bottom}),
              std::vector<int32_t>({496, 376, 528, 392}));
    EXPECT_GT(SubtitlePixels(CRect(sub.left, sub.top, sub.left + 8, sub.top + 8)), 0);
    EXPECT_EQ(SubtitlePixels(CRect(sub.right - 12, sub.top + 8, sub.right, sub.bottom)), 0);
    EXPECT_EQ(Frames(50), 5);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetBootScreen()));
    // A missing resource changes no screen and records nothing.
    m_pPlayer->PlayMovie("NOSUCH");
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetBootScreen()));
    EXPECT_EQ(Seen("NOSUCH"), 0);
    EXPECT_FALSE(m_pApp->IsMoviePlaying());
    // A file that does not open as a movie is over at the next frame, even
    // on an unskippable first showing in a game.
    m_pPlayer->EngineGameInit();
    m_pPlayer->PlayMovie("BROKEN");
    ASSERT_TRUE(Playing());
    EXPECT_EQ(Frames(5), 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetBootScreen()));
    EXPECT_TRUE(m_pApp->GetCursor()->IsLoaded());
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
