// The pictures of a save: a reduced view of the area and the party's
// portraits, captured from the frame after the save was written.
#include <SDL.h>

#include <cmath>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kPreviewHalfWidth = 255;   // the 510 x 384 box in the
constexpr int32_t kPreviewHalfHeight = 192;  // middle of the screen
constexpr int32_t kNarrowPreview = 400;      // screen pixels below which the factor is 2
constexpr int32_t kPortraitWidth = 64;       // the area a portrait button is drawn into
constexpr int32_t kPortraitHeight = 90;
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

}  // namespace

void CVisGame::WriteAreaPreview(const CString& strFolder, const CString& strArea)
{
    (void)strArea;
    m_tileCache.InvalidateAll();
    CRect r = PreviewRect();
    WriteCapture(strFolder, "OSTREL", r, r.Width() < kNarrowPreview ? 2 : 3);
}

void CVisGame::WriteSavePreview()
{
    if (m_bSavePreviewPending == 0) {
        DeleteQueuedObjects();
        return;
    }
    m_bSavePreviewPending = 0;
    CString strFolder;
    GetCurrentSaveFolder(strFolder);
    CString strAutoSave;
    if (m_sSaveName.Compare(GetSaveSlotName(strAutoSave, 0)) != 0)
        WriteAreaPreview(strFolder, m_sPreviewArea);
    int nWritten = 0;
    for (int n = 0; n < kMaxPartySize; n++) {
        if (ResolveSprite(m_partyOrder[n]) == nullptr)
            continue;
        DrawClear();
        RenderPortrait(n, CPoint(0, 0), CSize(kPortraitWidth, kPortraitHeight), false, false, true,
                       CRect(0, 0, kPortraitWidth, kPortraitHeight));
        DrawFlush();
        if (nWritten == 0 && m_bExpansionCampaign != 0)
            WriteCapture(strFolder, "QLXTEMP", kPortraitCapture, 1);
        CString strName;
        strName.Format("PORTRT%d", nWritten);
        WriteCapture(strFolder, strName, kPortraitCapture, 1);
        nWritten++;
    }
    if (g_pVidMode != nullptr)
        g_pVidMode->ResetViewport();
    m_tileCache.InvalidateAll();
    DeleteQueuedObjects();
}
