#include "ui/UIManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/GameResources.h"
#include "resource/ResourceIndex.h"
#include "ui/GameCursor.h"
#include "ui/Menu.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/ResWebm.h"
#include "video/VidDraw.h"
#include "video/VidFont.h"

namespace {

// The block of panels is laid out for 1024 x 768; panels this large or
// larger (tall side panels) do not count towards its size.
constexpr int32_t kBlockWidthLimit = 1025;
constexpr int32_t kBlockHeightLimit = 787;
constexpr int32_t kSubtitleMargin = 16;
constexpr uint32_t kSubtitleBox = 0xA0000000;

// The panel's place for the block of size (nW, nH) centred at the offset.
CPoint AlignedPosition(const CUIPanel& panel, const CPoint& ptOffset, int32_t nW, int32_t nH)
{
    CPoint pt(panel.GetOriginalPosition().x + ptOffset.x, panel.GetOriginalPosition().y + ptOffset.y);
    const uint16_t nFlags = panel.GetFlags();
    const CSize& size = panel.GetSize();
    if ((nFlags & CUIPanel::kFlagStretchRight) != 0)
        pt.x = ptOffset.x + nW - size.cx;
    if ((nFlags & CUIPanel::kFlagStretchLeft) != 0)
        pt.x = ptOffset.x;
    if ((nFlags & CUIPanel::kFlagCentreX) != 0)
        pt.x = nW / 2 + ptOffset.x - size.cx / 2;
    if ((nFlags & CUIPanel::kFlagTop) != 0)
        pt.y = ptOffset.y;
    if ((nFlags & CUIPanel::kFlagBottom) != 0)
        pt.y = ptOffset.y + nH - size.cy;
    if ((nFlags & CUIPanel::kFlagCentreY) != 0)
        pt.y = nH / 2 + ptOffset.y - size.cy / 2;
    return pt;
}

}  // namespace

CPoint UIPointerPosition()
{
    return g_pMesoth != nullptr ? g_pMesoth->GetLastMousePosition() : CPoint(0, 0);
}

CUIManager::CUIManager() = default;

CUIManager::~CUIManager()
{
    UnloadPanels();
    SetMovie(nullptr);
}

// ---- Loading ----

void CUIManager::LoadScreen(CScreenBase* pOwner, const CResRef& name)
{
    if (m_bLoaded != 0)
        return;
    CResHelper<RES_TYPE_CHU> file;
    file.SetResRef(name);
    if (auto* pFile = dynamic_cast<CResCHU*>(file.m_pRes))
        LoadScreen(pOwner, name, *pFile);
}

void CUIManager::LoadScreen(CScreenBase* pOwner, const CResRef& name, CResCHU& file)
{
    if (m_bLoaded != 0)
        return;
    m_pOwner = pOwner;
    m_panelFile = name;
    m_bHidden = 0;
    m_pCapture = nullptr;
    m_nToolTipTimer = 0;
    m_bToolTipWait = 1;
    m_nSuppressedId = -1;
    m_bToolTipArmed = 0;
    m_bActive = 1;
    m_bDimDisabledPanels = 1;
    m_rPreviousViewport = m_rViewport = m_rViewportUnion = CRect();

    if (file.Demand() == nullptr)
        return;
    CResCHU* pFile = &file;
    char pszFile[9];
    CResRef::ToText(name.GetBytes(), pszFile);
    for (uint32_t nWindow = 0; nWindow < pFile->GetWindowCount(); nWindow++) {
        const CUIWindowRecord window = CUIWindowRecord::Read(pFile->GetWindow(nWindow));
        if ((window.m_nFlags & CUIPanel::kFlagNotPanel) != 0)
            continue;
        auto* pPanel = new CUIPanel(this, window);
        m_lPanels.AddTail(pPanel);
        m_bMoveWishesStale = 1;
        for (uint32_t nControl = 0; nControl < window.m_nControls; nControl++) {
            CUIControlRecord record;
            record.m_pData = pFile->GetControl(nWindow, nControl, &record.m_nLength);
            if (record.m_pData == nullptr) {
                SDL_Log("panel file %s: control %u of window %u lies outside the file", pszFile, nControl, nWindow);
                continue;
            }
            pPanel->AddControl(record, pszFile);
        }
    }
    m_bLoaded = 1;
    ResetPanelPositions();
}

void CUIManager::UnloadPanels()
{
    ClearToolTip();
    // The captured control goes with its panel.
    ReleaseCapture();
    m_lPanels.DeleteAll();
    m_bLoaded = 0;
    m_bMoveWishesStale = 1;
}

void CUIManager::AddPanel(CUIPanel* pPanel)
{
    m_lPanels.AddTail(pPanel);
    m_bLoaded = 1;
    m_bMoveWishesStale = 1;
}

CUIPanel* CUIManager::GetPanel(uint32_t nId) const
{
    if (m_bLoaded == 0)
        return nullptr;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetNext(pos);
        if (pPanel->GetId() == nId)
            return pPanel;
    }
    return nullptr;
}

void CUIManager::MovePanelAfter(uint32_t nIdA, uint32_t nIdB)
{
    CUIPanel* pA = GetPanel(nIdA);
    CUIPanel* pB = GetPanel(nIdB);
    if (pA == nullptr || pB == nullptr || pA == pB)
        return;
    m_lPanels.RemoveAt(m_lPanels.Find(pA));
    m_lPanels.InsertAfter(m_lPanels.Find(pB), pA);
}

bool CUIManager::IsPointOverPanel(int32_t x, int32_t y) const
{
    if (m_bLoaded == 0 || m_bActive == 0 || m_bHidden != 0)
        return false;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        const CUIPanel* pPanel = m_lPanels.GetNext(pos);
        if (pPanel->IsActive() && pPanel->IsPointInside(CPoint(x, y)))
            return true;
    }
    return false;
}

// ---- Capture ----

void CUIManager::SetCapture(CUIControlBase* pControl, uint8_t nKind)
{
    if (m_pCapture != nullptr)
        m_pCapture->OnLoseCapture();
    m_pCapture = pControl;
    m_nCaptureKind = nKind;
    if (pControl != nullptr)
        pControl->OnGetCapture();
}

void CUIManager::ReleaseCapture()
{
    CUIControlBase* pControl = m_pCapture;
    if (pControl == nullptr)
        return;
    m_pCapture = nullptr;
    pControl->OnLoseCapture();
}

CPoint CUIManager::ToCapturePanel(int32_t x, int32_t y) const
{
    CPoint pt(x, y);
    if (m_pCapture->GetPanel() != nullptr)
        m_pCapture->GetPanel()->ScreenToPanel(pt);
    return pt;
}

// ---- Input ----

bool CUIManager::OnEvent(SDL_Event* pEvent)
{
    const int32_t nMenu = MenuGetCurrent(g_pDatabase);
    if (nMenu != -1 && MenuHandleInput(g_pDatabase, nMenu, pEvent, m_ptPanelOffset.x, m_ptPanelOffset.y,
                                       g_draw.nUIWidth, g_draw.nUIHeight))
        return true;
    if (!IsShown())
        return false;
    for (POSITION pos = m_lPanels.GetTailPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetPrev(pos);
        if (pPanel->IsActive() && pPanel->HandleMenuEvent(pEvent))
            return true;
    }
    return false;
}

void CUIManager::OnMouseMove(int32_t x, int32_t y)
{
    ClearToolTip();
    if (m_pCapture != nullptr && m_nCaptureKind != kCaptureKeyboard) {
        m_pCapture->OnMouseMove(ToCapturePanel(x, y));
        return;
    }
    if (m_bHidden != 0)
        return;
    if (m_bMoveWishesStale != 0) {
        m_nMoveWishes = 0;
        for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;)
            m_nMoveWishes += m_lPanels.GetNext(pos)->GetWantsMouseMove() ? 1 : 0;
        m_bMoveWishesStale = 0;
    }
    if (m_nMoveWishes == 0)
        return;
    const CPoint ptPointer = UIPointerPosition();
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetNext(pos);
        if (pPanel->GetWantsMouseMove() && pPanel->IsPointInside(ptPointer))
            pPanel->OnMouseMove(CPoint(x, y));
    }
}

void CUIManager::ClickPanels(int32_t x, int32_t y, bool (CUIPanel::*pfn)(const CPoint&))
{
    if (m_bHidden != 0)
        return;
    const CPoint pt(x, y);
    for (POSITION pos = m_lPanels.GetTailPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetPrev(pos);
        if (pPanel->IsPointInside(pt) && pPanel->IsActive() && (pPanel->*pfn)(pt))
            return;
    }
}

void CUIManager::OnLButtonDown(int32_t x, int32_t y)
{
    if (m_bLoaded == 0 || m_bActive == 0)
        return;
    if (m_pCapture != nullptr)
        m_pCapture->OnLButtonDown(ToCapturePanel(x, y));
    ClickPanels(x, y, &CUIPanel::OnLButtonDown);
}

void CUIManager::OnLButtonUp(int32_t x, int32_t y)
{
    CUIControlBase* pControl = m_pCapture;
    if (pControl == nullptr || m_nCaptureKind != kCaptureLeft)
        return;
    pControl->OnLButtonUp(ToCapturePanel(x, y));
    if (m_pCapture == pControl && m_nCaptureKind == kCaptureLeft)
        ReleaseCapture();
}

void CUIManager::OnLButtonDblClk(int32_t x, int32_t y)
{
    if (m_bLoaded == 0 || m_bActive == 0)
        return;
    if (m_pCapture != nullptr && m_nCaptureKind != kCaptureKeyboard)
        return;
    ClickPanels(x, y, &CUIPanel::OnLButtonDblClk);
}

void CUIManager::OnRButtonDown(int32_t x, int32_t y)
{
    if (m_bLoaded == 0 || m_bActive == 0)
        return;
    if (m_pCapture != nullptr && m_nCaptureKind != kCaptureKeyboard)
        return;
    if (m_pCapture != nullptr)
        m_pCapture->OnRButtonDown(ToCapturePanel(x, y));
    ClickPanels(x, y, &CUIPanel::OnRButtonDown);
}

void CUIManager::OnRButtonUp(int32_t x, int32_t y)
{
    CUIControlBase* pControl = m_pCapture;
    if (pControl == nullptr || m_nCaptureKind != kCaptureRight)
        return;
    pControl->OnRButtonUp(ToCapturePanel(x, y));
    if (m_pCapture == pControl && m_nCaptureKind == kCaptureRight)
        ReleaseCapture();
}

bool CUIManager::OnKeyDown(int32_t nKeyCode)
{
    if (m_bHidden != 0 || m_pCapture == nullptr || m_nCaptureKind != kCaptureKeyboard)
        return false;
    m_pCapture->OnKeyDown(nKeyCode);
    return true;
}

bool CUIManager::OnTextInput(const char* pszText)
{
    if (m_bHidden != 0 || m_pCapture == nullptr || m_nCaptureKind != kCaptureKeyboard)
        return false;
    m_pCapture->OnTextInput(pszText);
    return true;
}

// ---- Tooltips ----

void CUIManager::ClearToolTip()
{
    m_nToolTipTimer = 0;
    m_bToolTipArmed = 0;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->ReleaseToolTipOwner();
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetPointerState() == kPointerToolTip)
        pGame->SetPointerState(kPointerDefault);
}

void CUIManager::ArmToolTip()
{
    m_bToolTipArmed = 1;
    m_nToolTipTimer = UIToolTipDelay();
}

void CUIManager::SuppressToolTip(uint8_t bWait, int32_t nId)
{
    m_bToolTipWait = bWait;
    m_nSuppressedId = nId;
    m_nToolTipTimer = 0;
}

void CUIManager::SetToolTipControl(CUIControlBase* pControl)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetToolTipOwner(pControl);
}

CUIControlBase* CUIManager::GetToolTipControl() const
{
    const CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
    return pCursor != nullptr ? pCursor->GetToolTipOwner() : nullptr;
}

// ---- Per tick ----

void CUIManager::TimerUpdate()
{
    if (!IsShown())
        return;
    const bool bToolTipsOn = UIToolTipDelay() != CUIControlBase::kToolTipsOff;
    const CPoint ptPointer = UIPointerPosition();
    int32_t nHovered = -1;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetNext(pos);
        if (!pPanel->GetHasHoverToolTips() &&
            ((!bToolTipsOn && m_bToolTipArmed == 0) || !pPanel->IsPointInside(ptPointer)))
            continue;
        nHovered = pPanel->GetHoveredControl();
    }
    // Armed with tooltips off, the timer stands at 0x7FFFFFFF: it stops there.
    const bool bCount = m_bToolTipWait != 0 || nHovered != m_nSuppressedId;
    if (m_bToolTipWait == 0 && bCount) {
        m_bToolTipWait = 1;
        m_nSuppressedId = -1;
    }
    if (bCount && m_nToolTipTimer < INT32_MAX)
        m_nToolTipTimer++;
    if (m_pMovie == nullptr)
        return;
    // A movie without video frames (or one that loops without them) never
    // decodes a frame: the packets of one tick are bounded.
    for (int32_t i = 0; i < kMoviePacketsPerTick && !m_pMovie->IsEnded(); i++) {
        if (m_pMovie->Advance())
            break;
    }
    if (m_pMovie->IsEnded())
        SetMovie(nullptr);
}

// ---- Drawing ----

void CUIManager::Render()
{
    if (!IsShown())
        return;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;)
        m_lPanels.GetNext(pos)->Render();
    const int32_t nMenu = CurrentMenu();
    if (nMenu == -1)
        return;
    MenuDraw(g_pDatabase, nMenu, m_ptPanelOffset.x, m_ptPanelOffset.y, g_draw.nUIWidth, g_draw.nUIHeight);
    if (m_pMovie != nullptr)
        RenderMovie();
}

int32_t CUIManager::CurrentMenu() const
{
    const int32_t nCurrent = MenuGetCurrent(g_pDatabase);
    if (nCurrent == -1 || sql_tableserial(g_pDatabase, "menus") == 0)
        return -1;
    int32_t nMenu = -1;
    sql_query(g_pDatabase, "SELECT id FROM menus SEARCH id %menu;");
    if (sql_query(g_pDatabase, nullptr) != 0) {
        nMenu = sql_columnasint(g_pDatabase, 0);
        sql_endquery(g_pDatabase);
    }
    return nMenu;
}

void CUIManager::RenderMovieInRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom)
{
    if (m_pMovie == nullptr)
        return;
    // The movie keeps its own place for the manager's full-screen drawing.
    const CRect rKept = m_pMovie->GetRect();
    m_pMovie->SetRect(nLeft, nTop, nRight, nBottom);
    m_pMovie->Render();
    m_pMovie->SetRect(rKept.left, rKept.top, rKept.right, rKept.bottom);
}

void CUIManager::RenderMovie()
{
    m_pMovie->Render();
    if (sql_tableserial(g_pDatabase, "MOVIES") == 0 || g_pOstrelMesoth == nullptr)
        return;
    if (m_pFont == nullptr) {
        // Made on first use: most managers never show a subtitle.
        m_pFont = std::make_unique<CVidFont>();
        CResRef font;
        font = "NORMAL";
        m_pFont->SetResRef(font);
        m_pFont->SetColor(0xFFFFFF);
    }
    const CRect& rMovie = m_pMovie->GetRect();
    CRect rText = rMovie;
    rText.DeflateRect(kSubtitleMargin, kSubtitleMargin);
    sql_query(g_pDatabase,
              "SELECT strref, halign, valign FROM MOVIES SEARCH movie $2 WHERE start_frame < ?1 AND end_frame > ?1;",
              int32_t(GetMovieFrame()), m_pMovie->GetName());
    while (sql_query(g_pDatabase, nullptr) != 0) {
        const int32_t nStrref = sql_columnasint(g_pDatabase, 0);
        if (nStrref <= 0)
            continue;
        const int32_t nHAlign = sql_columnasint(g_pDatabase, 1);
        const auto nVAlign = uint32_t(sql_columnasint(g_pDatabase, 2));
        CString strText;
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
        m_pFont->m_rgbMultiply = 0xFF000000;
        m_pFont->SetColor(0);
        CRect rShadow = rText;
        rShadow.OffsetRect(1, 1);
        const int32_t nHeight = m_pFont->TextOutRect(strText, rShadow.left, rShadow.top, rShadow.Width(),
                                                     rShadow.Height(), rShadow, nHAlign, nVAlign, false);
        CRect rBox = rMovie;
        rBox.bottom = rBox.top + nHeight + 2 * kSubtitleMargin;
        DrawFillRect(rBox, rBox, kSubtitleBox);
        m_pFont->SetColor(0xFFFFFF);
        m_pFont->m_rgbMultiply = 0xFFFFFFFF;
        m_pFont->TextOutRect(strText, rText.left, rText.top, rText.Width(), rText.Height(), rText, nHAlign, nVAlign,
                             false);
    }
}

void CUIManager::InvalidateRect(const CRect* pRect)
{
    if (m_bLoaded == 0 || m_bActive == 0)
        return;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;)
        m_lPanels.GetNext(pos)->InvalidateRect(pRect);
}

void CUIManager::SetViewport(const CRect& rViewport)
{
    m_rPreviousViewport = m_rViewport;
    m_rViewport = rViewport;
    CRect::UnionRect(m_rViewportUnion, m_rPreviousViewport, m_rViewport);
}

void CUIManager::ResetPanelPositions()
{
    int32_t nW = -1, nH = -1;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        const CSize& size = m_lPanels.GetNext(pos)->GetSize();
        if (size.cx < kBlockWidthLimit && size.cy < kBlockHeightLimit) {
            nW = std::max(nW, size.cx);
            nH = std::max(nH, size.cy);
        }
    }
    if (nW == -1 || nH == -1)
        return;
    const CPoint ptOffset((int32_t(g_draw.nUIWidth) - nW) / 2, (int32_t(g_draw.nUIHeight) - nH) / 2);
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetNext(pos);
        if ((pPanel->GetFlags() & 0xFFFC) == 0)
            pPanel->MoveToOffset(ptOffset);
        else
            pPanel->SetPosition(AlignedPosition(*pPanel, ptOffset, nW, nH));
    }
    m_ptPanelOffset = ptOffset;
}

// ---- Interface movie ----

void CUIManager::SetMovie(CResWebm* pMovie)
{
    if (m_pMovie != nullptr)
        m_pMovie->Release();
    m_pMovie = nullptr;
    if (pMovie == nullptr || pMovie->Demand() == nullptr)
        return;
    pMovie->SetAdditive(0);
    m_pMovie = pMovie;
}

uint32_t CUIManager::GetMovieFrame() const
{
    return m_pMovie != nullptr ? m_pMovie->GetFrameCount() : 0;
}
