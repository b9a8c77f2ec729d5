// The pictures of a save: a reduced view of the area and the party's
// portraits, captured from the frame after the save was written.
#include <SDL.h>

#include <cmath>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "screens/save/ScreenSave.h"
#include "screens/start/ScreenStart.h"
#include "resource/Res.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kPreviewHalfWidth = 255;   // the 510 x 384 box in the
constexpr int32_t kPreviewHalfHeight = 192;  // middle of the screen
constexpr int32_t kNarrowPreview = 400;      // screen pixels below which the factor is 2
const CSize kPortraitSize(64, 90);           // the area a portrait button is drawn into
const CRect kPortraitArea(0, 0, 64, 90);     //
const CRect kPortraitCapture(5, 3, 59, 87);  // the picture inside the button's frame

// Captures a rectangle of the frame and writes it as a bitmap resource file
// of the folder; nothing when the rectangle was blank.
bool WriteCapture(const CString& strFolder, const char* pszName, const CRect& r, int32_t nFactor)
{
    if (g_pVidMode == nullptr)
        return false;
    uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    if (!g_pVidMode->SaveBitmap(pData, r, nSize, nFactor))
        return false;
    bool bOk = WriteResourceFile(strFolder, pszName, RES_TYPE_BMP, pData, nSize);
    delete[] pData;
    if (!bOk)
        SDL_Log("Save %s: picture %s could not be written", static_cast<const char*>(strFolder), pszName);
    return bOk;
}

// The box in the middle of the interface, converted to screen pixels.
CRect PreviewRect()
{
    float s = g_pVidMode != nullptr ? g_pVidMode->GetUIHeightScale() : 1.0f;
    int32_t w = g_draw.nUIWidth, h = g_draw.nUIHeight;
    CRect r(w / 2 - kPreviewHalfWidth, h / 2 - kPreviewHalfHeight, w / 2 + kPreviewHalfWidth,
            h / 2 + kPreviewHalfHeight);
    CRect rScreen;
    rScreen.left = int32_t(std::trunc(float(r.left) * s));
    rScreen.top = int32_t(std::trunc(float(r.top) * s));
    rScreen.right = int32_t(std::trunc(float(rScreen.left) + float(r.Width()) * s));
    rScreen.bottom = int32_t(std::trunc(float(rScreen.top) + float(r.Height()) * s));
    return rScreen;
}

// The world screen's view of the area, drawn into a frame of its own. A
// view that no screen has shown yet is shown over the whole interface from
// where it stands; an area without a layout leaves the frame as it is.
void DrawPreviewArea(CGameArea& area)
{
    CVistaron& view = area.GetAreaView();
    if (!view.IsReady()) {
        int32_t x, y;
        view.GetViewPosition(x, y);
        if (!view.Activate(CRect(0, 0, g_draw.nUIWidth, g_draw.nUIHeight)))
            return;
        view.SetViewPosition(x, y, true);
    }
    DrawSetUIProjection();
    DrawClear();
    area.Render(g_pVidMode);
    DrawFlush();
}

// Colour 0 over the portrait area, unblended.
void ClearPortraitArea()
{
    DrawDisable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(0);
    DrawRect(kPortraitArea, kPortraitArea);
}

// A save made before quitting is written with its pictures: the game ends
// and the start screen opens.
void QuitAfterSave(CVisGame& game)
{
    COstrelMesoth& app = *g_pOstrelMesoth;
    CScreenStart* pStart = app.GetStartScreen();
    pStart->SetMode(CScreenStart::kModeCampaign);
    app.GetSaveScreen()->SelectEngine(pStart);
    if (app.GetNetwork().IsSessionOpen()) {
        app.GetNetwork().CloseSession(true);
        pStart->ShowSessionEndedNotice();
    }
    game.DestroyGame(0, 0);
    app.GetSaveScreen()->ClearQuitAfterSave();
}

}  // namespace

void CVisGame::WriteAreaPreview(const CString& strFolder, const CString& strArea)
{
    CResRef name;
    name = strArea;
    CGameArea* pArea = GetLoadedArea(name);
    if (pArea == nullptr)
        pArea = GetVisibleArea();
    m_tileCache.InvalidateAll();
    if (pArea != nullptr && g_pVidMode != nullptr)
        DrawPreviewArea(*pArea);
    CRect r = PreviewRect();
    WriteCapture(strFolder, "OSTREL", r, r.Width() < kNarrowPreview ? 2 : 3);
}

void CVisGame::WriteSavePreview()
{
    if (m_bSavePreviewPending != 0)
        WritePendingPreview();
    DeleteQueuedObjects();
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetSaveScreen() != nullptr &&
        g_pOstrelMesoth->GetSaveScreen()->IsQuitAfterSave())
        QuitAfterSave(*this);
}

void CVisGame::WritePendingPreview()
{
    m_bSavePreviewPending = 0;
    CGameArea* pArea = nullptr;
    if (!m_sPreviewArea.IsEmpty()) {
        CResRef name;
        name = m_sPreviewArea;
        pArea = GetLoadedArea(name);
    }
    if (pArea == nullptr && (pArea = GetVisibleArea()) != nullptr)
        m_sPreviewArea = pArea->GetResRef().GetResRefStr();
    // Nothing can be drawn or read back before the window exists.
    if (g_pVidMode == nullptr)
        return;
    CString strFolder;
    GetCurrentSaveFolder(strFolder);
    // The preview frame is drawn only to be read back: no pointer on it and
    // no screenshot of it.
    const uint32_t bPointerShown = g_pVidMode->m_bPointerShown;
    const uint8_t bScreenShot = g_pVidMode->m_bScreenShot;
    g_pVidMode->m_bPointerShown = 0;
    g_pVidMode->m_bScreenShot = 0;
    // The auto save took its area picture while it was written.
    CString strAutoSave;
    if (pArea != nullptr && m_sSaveName.Compare(GetSaveSlotName(strAutoSave, 0)) != 0)
        WriteAreaPreview(strFolder, m_sPreviewArea);
    WritePortraitPreviews(strFolder);
    ClearPortraitArea();
    g_pVidMode->ResetViewport();
    g_pVidMode->m_bPointerShown = bPointerShown;
    g_pVidMode->m_bScreenShot = bScreenShot;
    m_tileCache.InvalidateAll();
}

void CVisGame::WritePortraitPreviews(const CString& strFolder)
{
    // Portraits are drawn and read in window pixels, one for one.
    DrawSetWindowProjection();
    int nWritten = 0;
    for (int n = 0; n < kMaxPartySize; n++) {
        CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(n));
        if (pSprite == nullptr)
            continue;
        ClearPortraitArea();
        pSprite->RenderPortrait(CPoint(0, 0), kPortraitSize, false, false, true, kPortraitArea, true);
        if (nWritten == 0 && m_bExpansionCampaign != 0)
            WriteCapture(strFolder, "QLXTEMP", kPortraitCapture, 1);
        CString strName;
        strName.Format("PORTRT%d", nWritten);
        WriteCapture(strFolder, strName, kPortraitCapture, 1);
        nWritten++;
    }
}
