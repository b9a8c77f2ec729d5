// The drawing operations of the menu walk: areas, colours, mosaics, BAM
// frames, bitmaps and the talk-table texts. Pictures are drawn through
// temporary image objects over resources the resource manager keeps loaded.

#include "ui/MenuLayout.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "foundation/Geometry.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/ResRef.h"
#include "ui/UIManager.h"
#include "video/DrawLayer.h"
#include "video/ResMediaVideo.h"
#include "video/VidBitmap.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMosaic.h"
#include "video/VidPalette.h"

namespace {

constexpr uint32_t kDrawBlended = 0x1;  // pictures blend with source alpha

// One palette for every menu BAM drawn with colour pairs, made on first
// use: ranges that a row does not name keep what earlier rows set.
std::unique_ptr<CVidPalette> g_pPalette;

CResRef ResRefOf(const char* pszName)
{
    CResRef resRef;
    resRef = pszName != nullptr ? pszName : "";
    return resRef;
}

void AddRect(CMenuRect* pOut, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (pOut != nullptr)
        *pOut = MenuUnionRect(*pOut, CMenuRect{x, y, w, h});
}

void DrawBitmapObject(CVidBitmap& bitmap, int32_t x, int32_t y, const CMenuRect& clip, CMenuRect* pOut)
{
    CSize size;
    if (!bitmap.GetImageDimensions(size) || bitmap.GetBitCount() == 0)
        return;
    bitmap.Render(x, y, RectFromXYWH(clip), kDrawBlended);
    AddRect(pOut, x, y, size.cx, size.cy);
}

}  // namespace

void MenuDrawMosaic(int32_t x, int32_t y, const char* pszName, const CMenuRect& clip, CMenuRect* pOut)
{
    CVidMosaic mosaic;
    mosaic.SetResRef(ResRefOf(pszName));
    CSize size;
    mosaic.GetSize(size);
    if (size.cx == 0 || size.cy == 0)
        return;
    const CRect rClip = RectFromXYWH(clip);
    mosaic.Render(x, y, rClip, rClip, 0);
    AddRect(pOut, x, y, size.cx, size.cy);
}

void MenuDrawBam(int32_t x, int32_t y, const char* pszName, int32_t nSequence, int32_t nFrame,
                 const int32_t* pRanges, const int32_t* pColors, int32_t nPairs, const CMenuRect& clip,
                 CMenuRect* pOut, bool bCentre)
{
    CVidCell cell(ResRefOf(pszName));
    cell.SequenceSet(uint16_t(std::clamp(nSequence, 0, 0xFFFF)));
    cell.FrameSet(uint16_t(std::clamp(nFrame, 0, 0xFFFF)));
    CSize size;
    CPoint ptCentre;
    if (!cell.GetCurrentFrameSize(size) || !cell.GetCurrentCenterPoint(ptCentre))
        return;
    if (nPairs > 0) {
        if (g_pPalette == nullptr)
            g_pPalette = std::make_unique<CVidPalette>(1);
        CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
        for (int32_t k = 0; k < nPairs && pGame != nullptr; k++)
            g_pPalette->SetRange(pRanges[k], pColors[k], pGame->GetColorGradientBitmap());
        cell.SetPalette(*g_pPalette);
    }
    const int32_t nDrawX = bCentre ? MenuClampInt(int64_t(x) + ptCentre.x) : x;
    const int32_t nDrawY = bCentre ? MenuClampInt(int64_t(y) + ptCentre.y) : y;
    cell.Render(nDrawX, nDrawY, RectFromXYWH(clip), nullptr, 0, kDrawBlended, -1);
    AddRect(pOut, x, y, size.cx, size.cy);
}

void MenuDrawBitmap(int32_t x, int32_t y, const char* pszName, const CMenuRect& clip, CMenuRect* pOut)
{
    CVidBitmap bitmap(ResRefOf(pszName));
    DrawBitmapObject(bitmap, x, y, clip, pOut);
}

void MenuDrawBitmapHandle(int32_t x, int32_t y, int32_t nHandle, const CMenuRect& clip, CMenuRect* pOut)
{
    if (nHandle <= 0)
        return;
    // Checked on every use: a stale or foreign handle gives null.
    auto* pRes = static_cast<CResBitmap*>(sql_handleget(SQL_HANDLE_BITMAP, nHandle));
    if (pRes == nullptr)
        return;
    CVidBitmap bitmap;
    bitmap.SetRes(pRes);
    DrawBitmapObject(bitmap, x, y, clip, pOut);
    bitmap.SetRes(nullptr);  // the object belongs to whoever registered it
}

void MenuFillRect(const CMenuRect& area, const CMenuRect& clip)
{
    const CMenuRect part = MenuIntersectRect(area, clip);
    if (MenuRectEmpty(part))
        return;
    DrawRect(RectFromXYWH(part), RectFromXYWH(part));
}

void MenuSetScissor(const CMenuRect* pClip)
{
    // The box is GL state that applies at once, while the commands queued
    // so far are drawn later: they go out first, under the box they were
    // made for.
    DrawEnd();
    DrawFlush();
    if (pClip != nullptr) {
        SetScissorRect(RectFromXYWH(*pClip));
        DrawEnableScissor();
        return;
    }
    SetScissorRect(CRect(0, 0, g_draw.nUIWidth, g_draw.nUIHeight));
    DrawDisableScissor();
}

void MenuInvalidateArea(const CMenuRect& area)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    auto* pScreen = dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine());
    if (pScreen == nullptr)
        return;
    CRect r = RectFromXYWH(area);
    pScreen->GetManager()->InvalidateRect(&r);
}

const char* MenuFetchString(int32_t nStrref, bool bUpper)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    char* pszText = const_cast<char*>(sql_sprintf("%s", static_cast<const char*>(strText)));
    if (bUpper && pszText != nullptr) {
        for (char* p = pszText; *p != '\0'; ++p)
            *p = char(toupper(static_cast<unsigned char>(*p)));
    }
    return pszText != nullptr ? pszText : "";
}

uint32_t SetDrawColor(uint32_t nColour)
{
    return DrawColor(nColour);
}

void MenuBindTexture(int32_t nSlot)
{
    if (nSlot == 0) {
        DrawDisable(GL_TEXTURE_2D);
        return;
    }
    DrawEnable(GL_TEXTURE_2D);
    DrawBindTexture(nSlot);
}

void MenuFreeDrawState()
{
    g_pPalette.reset();
}
