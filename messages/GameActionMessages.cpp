// Runs of the messages that the game's script actions post: the scripted
// view pan, the screen fade and the party's stored locations.
#include "messages/GameMessages.h"

#include <algorithm>
#include <cstdint>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "game/VisGame.h"
#include "video/VidMode.h"

namespace {

// A fade shorter than this is run through at once.
constexpr uint32_t kShortFade = 10;
constexpr int kShortFadeSteps = 20;
constexpr uint32_t kFrameRateOfSpeeds = 24;  // the frame rate pan speeds are given for


}  // namespace

void CMessageMoveView::Run()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CGameArea* pArea = m_area.IsEmpty() ? pGame->GetVisibleArea() : pGame->GetLoadedArea(m_area);
    if (pArea == nullptr)
        return;
    if (pArea != pGame->GetVisibleArea())
        pGame->SwitchVisibleArea(pArea->GetAreaNumber());
    CVistaron& view = pArea->GetAreaView();
    const CRect& rView = view.GetViewRect();
    const int32_t nHalfWidth = rView.Width() >> 1, nHalfHeight = rView.Height() >> 1;
    view.SetViewPosition(m_start.x - nHalfWidth, m_start.y - nHalfHeight, true);
    // The view glides from there on its own draws until the end is its
    // centre. Speeds are given for 24 frames a second; faster frames
    // scroll less each.
    const int64_t nSpeed = int64_t(m_nSpeed) * g_nFrameRateCap / kFrameRateOfSpeeds;
    view.SetScrollDestination(CPoint(m_end.x - nHalfWidth, m_end.y - nHalfHeight));
    view.SetScrollSpeed(int16_t(std::min<int64_t>(nSpeed, INT16_MAX)));
}

void CMessageFadeScreen::Run()
{
    CVidMode* pVidMode = g_pOstrelMesoth != nullptr ? *g_pOstrelMesoth->GetVideoModeMember() : nullptr;
    if (pVidMode == nullptr)
        return;
    pVidMode->SetFade(m_nDirection, int32_t(m_nSteps));
    if (m_nSteps < kShortFade) {
        for (int n = 0; n < kShortFadeSteps; n++)
            pVidMode->StepFade();
    }
}

void CMessageSetPartyLocations::Run()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || m_nWhich > 1)
        return;
    std::vector<std::pair<CResRef, CPoint>> locations;
    for (const CLocation& location : m_locations)
        locations.push_back({location.m_area, CPoint(int16_t(location.m_nX), int16_t(location.m_nY))});
    pGame->SetSavedLocations(m_nWhich, locations);
}
