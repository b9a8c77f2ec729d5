#include "screens/boot/ScreenSplash.h"

#include <SDL.h>

#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "resource/Res.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/start/ScreenStart.h"
#include "ui/GameCursor.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

CGameCursor* SplashCursor()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
}

// A tick cell: optional blanks and sign, then the leading digits; 0 for a
// cell that does not start with a number. Saturated to 32 bits.
int32_t SplashTicks(const CString& strCell)
{
    const long long n = strtoll(static_cast<const char*>(strCell), nullptr, 10);
    if (n > INT32_MAX)
        return INT32_MAX;
    if (n < INT32_MIN)
        return INT32_MIN;
    return int32_t(n);
}

}  // namespace

CScreenSplash::CScreenSplash()
{
    LoadTable(kFirstTable);
}

void CScreenSplash::LoadTable(const char* pszTable)
{
    CResRef name;
    name = pszTable;
    m_table.Load(name);
}

CPoint CScreenSplash::CentredOrigin(const CSize& screen, const CSize& picture)
{
    return CPoint(int32_t((int64_t(screen.cx) - picture.cx) / 2), int32_t((int64_t(screen.cy) - picture.cy) / 2));
}

void CScreenSplash::EngineActivated()
{
    if (m_nImage >= 0)
        m_nRedraw = kRedrawFrames;
    if (CGameCursor* pCursor = SplashCursor()) {
        pCursor->SetCursor(0, false, -1);
        ApplyCursorState(0);
        pCursor->SetVisible(false);
    }
}

void CScreenSplash::EnterRow(int32_t nRow)
{
    const CString strName = m_table.GetAt(CPoint(0, nRow));
    m_nTicksLeft = SplashTicks(m_table.GetAt(CPoint(1, nRow)));
    CResRef name;
    name = strName;
    if (!ResourceExists(name, RES_TYPE_BMP))
        return;
    m_bitmap.SetResRef(name);
    m_nRedraw = kRedrawFrames;
}

void CScreenSplash::EndSequence()
{
    if (m_table.GetDefault() == kEndCell) {
        m_bFinished = 1;
        return;
    }
    LoadTable(kSecondTable);
    m_nImage = -1;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetStartScreen() != nullptr)
        SelectEngine(g_pOstrelMesoth->GetStartScreen());
}

void CScreenSplash::TimerSynchronousUpdate()
{
    ApplyCursorState(0);
    if (CGameCursor* pCursor = SplashCursor())
        pCursor->UpdatePointer();
    if (m_nRedraw > 0) {
        m_nTicksLeft--;
        return;
    }
    if (m_nImage == -1) {
        m_nImage = 0;
        EnterRow(0);
    }
    if (m_nTicksLeft <= 0 && m_nImage >= 0) {
        m_nImage++;
        if (m_nImage >= m_table.GetHeight()) {
            EndSequence();
            return;
        }
        EnterRow(m_nImage);
        return;
    }
    m_nTicksLeft--;
}

void CScreenSplash::Render()
{
    if (m_bFinished != 0 && g_pMesoth != nullptr)
        g_pMesoth->ShutDown(-1, nullptr, nullptr);
    if (m_nImage < 0 || m_nRedraw == 0 || g_pVidMode == nullptr)
        return;
    g_pVidMode->EraseScreen();
    CSize picture;
    if (m_bitmap.GetImageDimensions(picture)) {
        const CSize screen(g_draw.nUIWidth, g_draw.nUIHeight);
        const CPoint pt = CentredOrigin(screen, picture);
        const CRect rClip(pt.x, pt.y, int32_t(int64_t(pt.x) + picture.cx), int32_t(int64_t(pt.y) + picture.cy));
        m_bitmap.Render(pt.x, pt.y, rClip, 0);
    }
    m_nRedraw--;
    g_pVidMode->Flip(true);
}

void CScreenSplash::Skip()
{
    if (m_nImage >= 0)
        m_nTicksLeft = 0;
}

void CScreenSplash::SkipUnlessHeld()
{
    if (m_nImage == 0 && m_nTicksLeft >= kFirstPictureHold)
        return;
    Skip();
}

void CScreenSplash::OnKeyDown(int32_t nKeys)
{
    using namespace screen_keys;
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == kKeyReturn || nKey == kKeyEscape) {
            SkipUnlessHeld();
        } else if (nKey == kKeyPrintScreen && m_nImage >= 0 && g_pVidMode != nullptr) {
            g_pVidMode->RequestScreenShot();
            m_nRedraw = kRedrawFrames;
        }
    }
}

void CScreenSplash::OnLButtonDown(int32_t x, int32_t y)
{
    (void)x, (void)y;
    if (CGameCursor* pCursor = SplashCursor())
        pCursor->SetPressed(true);
    SkipUnlessHeld();
}

void CScreenSplash::OnRButtonDown(int32_t x, int32_t y)
{
    OnLButtonDown(x, y);
}

void CScreenSplash::OnLButtonUp(int32_t x, int32_t y)
{
    (void)x, (void)y;
    if (CGameCursor* pCursor = SplashCursor())
        pCursor->SetPressed(false);
}

void CScreenSplash::OnRButtonUp(int32_t x, int32_t y)
{
    OnLButtonUp(x, y);
}
