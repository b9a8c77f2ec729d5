// What the area view draws besides its ground: the full-view picture shown
// in place of the area, the overlays over the area's objects (rain, snow
// and the screen fade), the light handed to the video mode, and
// the dawn and dusk movies that may stand in for a switch of the light.

#include "area/Vistaron.h"

#include "app/OstrelMesoth.h"
#include "area/AreaWeather.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidBitmap.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

// The picture's text: centred both ways (0x04 and the middle by default),
// with the label flags 0x02, 0x40 and the record's 0x100.
constexpr uint16_t kPictureLabelFlags = 0x0146;

// The game mode word; -1 without a game.
int32_t GameMode()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? pGame->GetGameMode().GetMode() : CGameMode::kModeNone;
}

} // namespace

// ---- Pictures ----

void CVistaron::StartPicture(const CResRef& bitmap, uint32_t nStrRef, int32_t nDuration)
{
    if (m_pPicture == nullptr)
        m_pPicture = std::make_unique<CVidBitmap>();
    m_pPicture->SetResRef(bitmap);
    ++m_nPictureCount;
    m_nPictureText = nStrRef;
    m_nPictureEnd = nDuration == -1 ? uint32_t(-1) : ScrollTicks() + uint32_t(nDuration);
    m_bPictureShown = 1;
}

void CVistaron::StopPicture()
{
    m_bPictureShown = 0;
    m_nPictureEnd = uint32_t(-1);
    m_nPictureCount = 0;
}

int32_t CVistaron::RenderPicture(CVidMode* pTarget)
{
    (void)pTarget;
    if (m_pPicture == nullptr || m_pPicture->m_cResBitmap.m_pRes == nullptr)
        return 0;
    const CRect& r = m_rZoomed;
    m_pPicture->Render(r.left, r.top, r, 0);
    // The text goes through a label of its own, on a panel of its own, for
    // this one draw.
    CUIManager manager;
    auto* pPanel = new CUIPanel(&manager, 0, CPoint(r.left, r.top), CSize(r.Width(), r.Height()));
    manager.AddPanel(pPanel);
    CResRef font;
    font = "TREVAN";
    const CUIControlLabel::CRecordBytes record = CUIControlLabel::MakeRecord(
        0, CPoint(1, 1), CSize(r.Width() - 1, r.Height() - 1), m_nPictureText, font, kPictureLabelFlags);
    auto* pLabel = new CUIControlLabel(pPanel, record.Get());
    pPanel->AddControl(pLabel);
    pLabel->Render(r);
    return 2;
}

// ---- Overlays ----

int32_t CVistaron::RenderOverlays(CVidMode* pTarget)
{
    // While the world screen's side panel shows, the weather reaches under
    // it, to the left of the view.
    int32_t nLeft = 0;
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld != nullptr && pWorld->GetPanelSwitch(0) != 0 && pWorld->GetManager()->GetStatusWord() == 0)
        if (CUIPanel* pPanel = pWorld->GetManager()->GetPanel(0))
            nLeft = int32_t(double(pPanel->GetPosition().x) * 0.5);
    m_pDrawTarget = pTarget;
    if (pTarget == nullptr)
        return 0;
    m_rWeather = CRect(m_ptRenderOrigin.x - nLeft, m_ptRenderOrigin.y, m_ptRenderOrigin.x + m_rZoomed.Width(),
                       m_ptRenderOrigin.y + m_rZoomed.Height());
    if (pWorld != nullptr) {
        CAreaWeather& weather = pWorld->GetWeather();
        if (m_nHeldRainLevel != 0 && weather.GetRain().IsStarted())
            weather.GetRain().Render(pTarget, m_rWeather, pTarget->ApplyFade(m_nRainColor));
        if (m_nSnowLevel != 0 && weather.GetSnow().IsStarted())
            weather.GetSnow().Render(pTarget, m_rWeather, pTarget->ApplyFade(m_rgbLight));
    }
    if (pTarget->IsFadeActive())
        DrawFadeOverlay(m_rZoomed);
    return 1;
}

// ---- Light ----

void CVistaron::ApplyLightColor()
{
    CVidMode* pMode = g_pOstrelMesoth != nullptr ? *g_pOstrelMesoth->GetVideoModeMember() : nullptr;
    if (pMode != nullptr)
        pMode->m_rgbLightColor = GetLightColor(false);
}

bool CVistaron::PlayLightMovie(const char* pszMovie, bool bDawn, bool bPlayMovie)
{
    CScreenWorld* pWorld = WorldScreen();
    if (!bPlayMovie || pWorld == nullptr || g_pOstrelMesoth->GetActiveEngine() != pWorld)
        return false;
    // The party lost, the interface hidden: no dawn movie.
    const int32_t nMode = GameMode();
    if (bDawn && (nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden))
        return false;
    if (pWorld->PlayNamedMovie(CResRef() = pszMovie, 0, 0) != 0) {
        if (bDawn)
            pWorld->SetDawnMoviePlaying(true);
        else
            pWorld->SetDuskMoviePlaying(true);
    }
    return true;
}

void CVistaron::PlayHostMovie(const char* pszMovie)
{
    if (m_bMoviePlayed != 0 || g_pOstrelMesoth == nullptr)
        return;
    const CNetwork& network = g_pOstrelMesoth->GetNetwork();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    CScreenWorld* pWorld = WorldScreen();
    if (!network.IsSessionOpen() || !network.IsHost() || pGame == nullptr || !pGame->IsAreaFlag40Loaded() ||
        pWorld == nullptr)
        return;
    pWorld->PlayNamedMovie(CResRef() = pszMovie, 0, 0);
    m_bMoviePlayed = 1;
}
