// The movie player: starting a movie with its override and seen records,
// the frame pump that draws, subtitles and paces it, and the skip keys.

#include "screens/movies/ScreenMoviePlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/ResourceIndex.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "video/DrawLayer.h"
#include "video/ResWebm.h"
#include "video/VidMode.h"

namespace {

void DelayMilliseconds(uint32_t nMilliseconds) { SDL_Delay(nMilliseconds); }
void (*s_pfnSleep)(uint32_t) = DelayMilliseconds;

constexpr const char* kCreateMoviesTable =
    "CREATE TABLE IF NOT EXISTS movies( movie string, start_frame integer, end_frame, integer, strref integer, "
    "halign integer, valign integer );";

constexpr uint32_t kSubtitleMix = 0xFFCCCCCC;  // subtitles a shade darker than the font

bool SameName(const CString& a, const char* b) { return a.CompareNoCase(b) == 0; }

// A subtitle row's alignment codes are game data: a code the font layer
// does not know (left, right, centred; top, bottom, centred) draws at the
// left or the top, and never reaches the line count packed above the
// vertical code.
int32_t AlignmentCode(int32_t nCode) { return nCode >= 0 && nCode <= 2 ? nCode : 0; }

void MarkSeen(const CString& strName)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->UnlockMovie(strName);
}

// The pointer is drawn only while the cursor is loaded; a movie clears
// it for as long as it plays.
void SetPointerLoaded(bool bLoaded)
{
    CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
    if (pCursor != nullptr)
        pCursor->SetLoaded(bLoaded);
}

}  // namespace

CScreenMoviePlayer::CScreenMoviePlayer()
{
    m_virtualKeys[0] = CKeyInfo(32, 0, 0);
    m_virtualKeys[1] = CKeyInfo(27, 0, 0);
}

CScreenMoviePlayer::~CScreenMoviePlayer() = default;

void CScreenMoviePlayer::SetSleepFunction(void (*pfnSleep)(uint32_t))
{
    s_pfnSleep = pfnSleep != nullptr ? pfnSleep : DelayMilliseconds;
}

void CScreenMoviePlayer::PlayMovie(const CString& strName)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->AreMoviesDisabled())
        return;
    if (strName.IsEmpty())
        return;
    m_strLastMovie = strName;
    CResRef name;
    name = strName;
    StartMovie(name);
}

void CScreenMoviePlayer::StartMovie(const CResRef& name)
{
    if (name.IsEmpty())
        return;
    const CString strAsked = name.GetResRefStr();
    CString strPlayed = strAsked;
    bool bOverride = false;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr) {
        const C2DArray& table = pGame->GetRules().GetMovieSoundTable();
        const char* pszCell = table.GetAt("OVERRIDE", strAsked);
        if (strcmp(pszCell, table.GetDefault()) != 0) {
            strPlayed = pszCell;
            bOverride = true;
        }
    }
    CResRef played;
    played = strPlayed;
    m_pMovie = dynamic_cast<CResWebm*>(GetResObject(played, RES_TYPE_WBM, false));
    if (m_pMovie == nullptr) {
        EngineDeactivated();
        return;
    }

    m_sound.Stop();
    if (bOverride) {
        CResRef sound;
        sound = pGame->GetRules().GetMovieSoundTable().GetAt("SOUND_OVERRIDE", strAsked);
        m_sound.SetResRef(sound);
        m_sound.SetChannel(0, nullptr);
        m_sound.Play(false);
    } else {
        m_sound.SetResRef(CResRef());
    }

    if (SameName(strPlayed, "DRLOGO")) {
        MarkSeen("DRLOGO");
        MarkSeen("VSTNLOGO");
    } else if (!SameName(strPlayed, "ENDCRDIT") && !SameName(strPlayed, "CREDITS")) {
        if (ReadOptionInt("Movies", strAsked, 0) != 0 || ReadOptionInt("Movies25", strAsked, 0) != 0 ||
            ReadOptionInt("MOVIES", strAsked, 0) != 0)
            m_bSkippable = 1;
        MarkSeen(strAsked);
    }

    if (g_pMesoth != nullptr && g_pMesoth->GetActiveEngine() == this) {
        EngineDeactivated();
        EngineActivated();
    } else {
        SelectEngine(this);
    }
}

void CScreenMoviePlayer::EngineActivated()
{
    CResRef font;
    font = "SUBTITLE";
    m_subtitleFont.SetResRef(font);
    m_subtitleFont.SetColor(0xFFFFFF);
    sql_exec(g_pDatabase, kCreateMoviesTable);
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->StartSong(-1, 5, false);
    m_sound.Stop();
    m_sound.Play(false);
    if (g_pMesoth != nullptr)
        g_pMesoth->SetMoviePlaying(true);
    if (m_pMovie == nullptr) {
        SelectEngine(m_pPreviousEngine);
        return;
    }
    m_nSleepLeft = 0;
    // Data that does not open as a movie would never end and, unskippable,
    // would hold the game on a black screen: it is over at the next frame.
    if (CRes::Demand(m_pMovie) == nullptr) {
        m_bFinished = 1;
        return;
    }
    m_pMovie->SetAdditive(0);
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetObjectGame() != nullptr)
        m_pMovie->SetVolume(float(g_pOstrelMesoth->GetObjectGame()->GetOptions().m_soundMovieVolume) / 100.0f);
    if (g_ppVidMode != nullptr && *g_ppVidMode != nullptr)
        (*g_ppVidMode)->m_bPointerShown = 0;
    SetPointerLoaded(false);
    SDL_ShowCursor(SDL_DISABLE);
}

void CScreenMoviePlayer::EngineDeactivated()
{
    m_sound.Stop();
    if (m_pMovie != nullptr)
        m_pMovie->Release();
    if (g_ppVidMode != nullptr && *g_ppVidMode != nullptr)
        (*g_ppVidMode)->m_bPointerShown = 1;
    SetPointerLoaded(true);
    if (g_pMesoth != nullptr)
        g_pMesoth->SetMoviePlaying(false);
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen() &&
        !g_pOstrelMesoth->GetNetwork().IsHost())
        g_pOstrelMesoth->GetMultiplayerMessages().SendSyncPoint('S', '1');
}

void CScreenMoviePlayer::OnLButtonUp(int32_t x, int32_t y)
{
    (void)x, (void)y;
    m_bSkipRequested = 1;
}

void CScreenMoviePlayer::OnKeyUp(int32_t nKeys)
{
    (void)nKeys;
    m_bSkipRequested = 1;
}

CRect CScreenMoviePlayer::FrameRect(const CSize& frame, const CSize& screen, bool bScaleUI)
{
    // 64 bits: a frame size read from a file times the screen width.
    int64_t w = frame.cx, h = frame.cy;
    const int64_t W = screen.cx, H = screen.cy;
    if (w <= 0 || h <= 0)
        return CRect();
    if (bScaleUI) {
        h = W * h / w;
        w = W;
    }
    if (w > W) {
        h = W * h / w;
        w = W;
    }
    if (h > H && h > 0) {
        w = H * w / h;
        h = H;
    }
    const int64_t nLeft = (W - w) / 2, nTop = (H - h) / 2;
    return CRect(int32_t(nLeft), int32_t(nTop), int32_t(nLeft + w), int32_t(nTop + h));
}

void CScreenMoviePlayer::TimerSynchronousUpdate()
{
    if (m_pMovie != nullptr) {
        // A packet due later than one capped sleep keeps the next frames
        // sleeping, so that input still arrives between them.
        if (m_nSleepLeft == 0) {
            if (m_pMovie->Advance())
                DrawFrame();
            m_nSleepLeft = m_pMovie->GetWaitTime();
        }
        if (m_nSleepLeft > 0) {
            const uint32_t nSleep = std::min(m_nSleepLeft, kMaxSleep);
            s_pfnSleep(nSleep);
            m_nSleepLeft -= nSleep;
        }
        if (m_pMovie->IsEnded())
            m_bFinished = 1;
    }
    if (m_bFinished != 0) {
        m_bFinished = 0;
        SelectEngine(m_pPreviousEngine);
    }
}

void CScreenMoviePlayer::DrawFrame()
{
    CSize frame;
    m_pMovie->GetSize(frame);
    const CSize screen(g_draw.nUIWidth, g_draw.nUIHeight);
    m_rFrame = FrameRect(frame, screen, ReadOptionInt("Graphics", "Scale UI", 1) == 1);
    // The frame is drawn without blending: one over the whole screen leaves
    // nothing of the last frame to clear, and a clear costs a full-screen
    // fill on a software renderer.
    if (!(m_rFrame == CRect(0, 0, screen.cx, screen.cy)))
        DrawClear();
    if (!m_rFrame.IsRectEmpty()) {
        m_pMovie->SetRect(m_rFrame.left, m_rFrame.top, m_rFrame.right, m_rFrame.bottom);
        m_pMovie->Render();
        if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->IsSubtitlesOn())
            DrawSubtitles(frame, screen);
    }
    DrawSwapBuffers();
}

void CScreenMoviePlayer::DrawSubtitles(const CSize& frame, const CSize& screen)
{
    m_rSubtitles = CRect(screen.cx / 2 - frame.cx / 2 + 16, screen.cy / 2 - frame.cy / 2 + 16,
                         screen.cx / 2 - frame.cx / 2 + frame.cx - 16, screen.cy / 2 - frame.cy / 2 + frame.cy - 16);
    struct Row {
        int32_t nStrref, nHAlign, nVAlign;
    };
    std::vector<Row> rows;
    CResRef movieName;
    const CString strName = m_pMovie->GetResRef(movieName).GetResRefStr();
    sql_query(g_pDatabase,
              "SELECT strref, halign, valign FROM MOVIES SEARCH movie $2 WHERE start_frame < ?1 AND end_frame > ?1;",
              int32_t(m_pMovie->GetFrameCount()), static_cast<const char*>(strName));
    while (sql_query(g_pDatabase, nullptr) != 0)
        rows.push_back({sql_columnasint(g_pDatabase, 0), AlignmentCode(sql_columnasint(g_pDatabase, 1)),
                        AlignmentCode(sql_columnasint(g_pDatabase, 2))});
    for (const Row& row : rows) {
        if (row.nStrref <= 0)
            continue;
        CString strText;
        g_pOstrelMesoth->FetchString(strText, uint32_t(row.nStrref));
        m_subtitleFont.m_rgbMultiply = kSubtitleMix;
        m_subtitleFont.TextOutRect(strText, m_rSubtitles.left, m_rSubtitles.top, m_rSubtitles.Width(),
                                   m_rSubtitles.Height(), m_rSubtitles, row.nHAlign, uint32_t(row.nVAlign), false);
    }
}

void CScreenMoviePlayer::Render()
{
    if (m_bFinished == 0 && m_bSkipRequested != 0 && (m_bAlwaysSkippable != 0 || m_bSkippable != 0)) {
        m_bSkippable = 0;
        m_bSkipRequested = 0;
        m_bFinished = 1;
    }
}
