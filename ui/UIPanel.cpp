#include "ui/UIPanel.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/Engine.h"
#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "ui/Menu.h"
#include "ui/UIControl.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlFactory.h"
#include "ui/UIManager.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"

namespace {

// The bytes each control type reads from its record.
uint32_t NeededLength(uint8_t nType)
{
    switch (nType) {
    case CUIControlBase::kTypeButton:
        return 32;
    case CUIControlBase::kTypeSlider:
        return 52;
    case CUIControlBase::kTypeEdit:
        return 106;
    case CUIControlBase::kTypeTextArea:
        return CUIControlTextDisplay::kRecordSize;
    case CUIControlBase::kTypeLabel:
        return CUIControlLabel::kRecordSize;
    case CUIControlBase::kTypeScrollBar:
        return CUIControlScrollBar::kRecordSize;
    default:
        return CUIControlRecord::kHeaderSize;
    }
}

// The panel's bottom controls that follow a change of its height.
struct CAnchored {
    uint32_t nPanel;
    uint16_t nFlag;
    uint32_t anControls[4];
    int nCount;
};
constexpr CAnchored kAnchored[] = {
    {0, CUIPanel::kFlagStretchLeft, {9, 11}, 2},
    {1, CUIPanel::kFlagStretchRight, {6, 7, 9, 10}, 4},
};

}  // namespace

// ---- Records ----

CUIWindowRecord CUIWindowRecord::Read(const uint8_t* p)
{
    const CUIControlRecord r{p, kSize};
    CUIWindowRecord w;
    w.m_nId = r.U32(0);
    w.m_nX = int16_t(r.U16(4));
    w.m_nY = int16_t(r.U16(6));
    w.m_nWidth = r.U16(8);
    w.m_nHeight = r.U16(10);
    w.m_nBackground = r.U16(12);
    w.m_nControls = r.U16(14);
    w.m_mosaic = r.ResRefAt(16);
    w.m_nFirstControl = r.U16(24);
    w.m_nFlags = r.U16(26);
    return w;
}

uint32_t CUIControlRecord::GetNeededLength() const
{
    const uint32_t nLength = NeededLength(GetType());
    return GetId() >= kFirstLabelId ? std::max(nLength, CUIControlLabel::kRecordSize) : nLength;
}

CResRef CUIControlRecord::ResRefAt(uint32_t n) const
{
    CResRef resRef;
    resRef.SetResRef(m_pData + n);
    return resRef;
}

CString CUIControlRecord::TextAt(uint32_t n, uint32_t nMax) const
{
    const char* p = reinterpret_cast<const char*>(m_pData + n);
    return CString(p, int(strnlen(p, nMax)));
}

// ---- Construction ----

CUIPanel::CUIPanel(CUIManager* pManager, const CUIWindowRecord& record)
    : m_pManager(pManager), m_nId(record.m_nId), m_ptPosition(record.m_nX, record.m_nY), m_ptOrigin(m_ptPosition),
      m_size(record.m_nWidth, record.m_nHeight), m_sizeFile(m_size), m_nFlags(record.m_nFlags)
{
    if (record.m_nBackground == CUIWindowRecord::kBackgroundMosaic)
        m_mosaic.SetResRef(record.m_mosaic);
}

CUIPanel::CUIPanel(CUIManager* pManager, uint32_t nId, const CPoint& ptOrigin, const CSize& size, uint16_t nFlags)
    : m_pManager(pManager), m_nId(nId), m_ptPosition(ptOrigin), m_ptOrigin(ptOrigin), m_size(size),
      m_sizeFile(size), m_nFlags(nFlags)
{
}

CUIPanel::~CUIPanel()
{
    m_lControls.DeleteAll();
}

// ---- Controls ----

bool CUIPanel::AddControl(const CUIControlRecord& record, const char* pszFile)
{
    if (record.m_pData == nullptr || record.m_nLength < CUIControlRecord::kHeaderSize ||
        record.m_nLength < record.GetNeededLength()) {
        SDL_Log("panel file %s: control record of %u bytes in panel %u is shorter than its type reads", pszFile,
                record.m_nLength, m_nId);
        return false;
    }
    CUIControlBase* pControl = CreateScreenControl(this, record);
    if (pControl == nullptr)
        return false;
    AddControl(pControl);
    return true;
}

void CUIPanel::AddControl(CUIControlBase* pControl)
{
    m_lControls.AddTail(pControl);
    NoteAdded(pControl, 1);
}

void CUIPanel::NoteAdded(const CUIControlBase* pControl, int32_t nDelta)
{
    if (pControl->GetType() == CUIControlBase::kTypeScrollBar)
        m_nScrollBars += nDelta;
}

bool CUIPanel::RemoveControl(uint32_t nId)
{
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        CUIControlBase* pControl = m_lControls.GetNext(pos);
        if (pControl->GetId() != nId)
            continue;
        if (m_pManager != nullptr && m_pManager->GetCapture() == pControl)
            m_pManager->ReleaseCapture();
        m_lControls.RemoveAt(at);
        NoteAdded(pControl, -1);
        delete pControl;
        return true;
    }
    return false;
}

CUIControlBase* CUIPanel::GetControl(uint32_t nId) const
{
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetNext(pos);
        if (pControl->GetId() == nId)
            return pControl;
    }
    return nullptr;
}

// ---- States ----

void CUIPanel::SetActive(bool bActive)
{
    m_bActive = bActive ? 1 : 0;
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;)
        m_lControls.GetNext(pos)->SetActive(bActive);
}

void CUIPanel::SetEnabled(bool bEnabled)
{
    if ((m_bEnabled != 0) != bEnabled) {
        m_bEnabled = bEnabled ? 1 : 0;
        SetActive(bEnabled);
        SetInactiveRender(!bEnabled);
        InvalidateRect(nullptr);
    }
    if (bEnabled && m_pManager != nullptr)
        m_pManager->SetDimDisabledPanels((m_nFlags & kFlagNoDim) == 0);
}

void CUIPanel::SetInactiveRender(bool bRender)
{
    m_bInactiveRender = bRender ? 1 : 0;
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;)
        m_lControls.GetNext(pos)->SetInactiveRender(bRender);
}

// ---- Geometry ----

CRect CUIPanel::GetRect() const
{
    return CRect(m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + m_size.cx, m_ptPosition.y + m_size.cy);
}

void CUIPanel::SetWantsMouseMove(bool b)
{
    const uint8_t bWants = b ? 1 : 0;
    if (bWants != m_bWantsMouseMove && m_pManager != nullptr)
        m_pManager->OnPanelMoveWishChanged();
    m_bWantsMouseMove = bWants;
}

bool CUIPanel::IsPointInside(const CPoint& pt) const
{
    return GetRect().PtInRect(pt);
}

void CUIPanel::MoveToOffset(const CPoint& ptOffset)
{
    m_ptPosition = CPoint(m_ptOrigin.x + ptOffset.x, m_ptOrigin.y + ptOffset.y);
}

void CUIPanel::AnchorBottomControls()
{
    const int32_t nGrowth = m_size.cy - m_sizeFile.cy;
    for (const CAnchored& anchored : kAnchored) {
        if (anchored.nPanel != m_nId || (m_nFlags & anchored.nFlag) == 0)
            continue;
        for (int i = 0; i < anchored.nCount; i++) {
            if (CUIControlBase* pControl = GetControl(anchored.anControls[i]))
                pControl->SetPosition(pControl->GetPosition().x, pControl->GetFilePosition().y + nGrowth);
        }
    }
}

void CUIPanel::Relayout()
{
    AnchorBottomControls();
    InvalidateRect(nullptr);
}

void CUIPanel::ExtendScrollBarArea(uint32_t nScrollBarId, uint32_t nTextId)
{
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(GetControl(nScrollBarId));
    CUIControlBase* pText = GetControl(nTextId);
    if (pBar == nullptr || pText == nullptr)
        return;
    const CPoint& bar = pBar->GetPosition();
    pBar->SetExtendedArea(CRect(pText->GetPosition().x, bar.y, bar.x, bar.y + pBar->GetSize().cy));
}

// ---- Input ----

bool CUIPanel::ControlPass(const CPoint& p, bool (CUIControlBase::*pfn)(const CPoint&))
{
    for (POSITION pos = m_lControls.GetTailPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetPrev(pos);
        if (pControl->GetType() != CUIControlBase::kTypeScrollBar && pControl->MayBeOver(p) &&
            pControl->IsOver(p) && pControl->IsInputEnabled() && (pControl->*pfn)(p))
            return true;
    }
    return false;
}

bool CUIPanel::ScrollBarPass(const CPoint& p)
{
    if (m_nScrollBars == 0)
        return false;
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetNext(pos);
        if (pControl->GetType() == CUIControlBase::kTypeScrollBar && pControl->MayBeOver(p) &&
            pControl->IsOver(p) && pControl->IsInputEnabled() && pControl->OnLButtonDown(p))
            return true;
    }
    return false;
}

bool CUIPanel::OnLButtonDown(const CPoint& pt)
{
    if (m_bActive == 0)
        return false;
    const CPoint p = pt.MinusOffset(m_ptPosition);
    return ControlPass(p, &CUIControlBase::OnLButtonDown) || ScrollBarPass(p);
}

bool CUIPanel::OnLButtonDblClk(const CPoint& pt)
{
    if (m_bActive == 0)
        return false;
    return ControlPass(pt.MinusOffset(m_ptPosition), &CUIControlBase::OnLButtonDblClk);
}

bool CUIPanel::OnRButtonDown(const CPoint& pt)
{
    if (m_bActive == 0)
        return false;
    const CPoint p = pt.MinusOffset(m_ptPosition);
    for (POSITION pos = m_lControls.GetTailPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetPrev(pos);
        if (pControl->MayBeOver(p) && pControl->IsOver(p) && pControl->IsInputEnabled() &&
            pControl->OnRButtonDown(p))
            return true;
    }
    return false;
}

void CUIPanel::OnMouseMove(const CPoint& pt)
{
    if (m_bActive == 0 || m_bWantsMouseMove == 0)
        return;
    const CPoint p = pt.MinusOffset(m_ptPosition);
    for (POSITION pos = m_lControls.GetTailPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetPrev(pos);
        if (pControl->GetWantsMouseMove() && pControl->MayBeOver(p) && pControl->IsOver(p) &&
            pControl->IsInputEnabled()) {
            pControl->OnMouseMove(p);
            return;
        }
    }
}

int32_t CUIPanel::GetHoveredControl()
{
    const CPoint p = UIPointerPosition().MinusOffset(m_ptPosition);
    if (!IsShown())
        return -1;
    const bool bShow = m_bActive != 0 && (UIToolTipDelay() != CUIControlBase::kToolTipsOff || (m_pManager != nullptr && m_pManager->IsToolTipArmed()));
    int32_t nHovered = -1;
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetNext(pos);
        const bool bOver = pControl->MayBeOver(p) && pControl->IsOver(p);
        if (bShow && bOver) {
            pControl->ActivateToolTip(true);
            nHovered = int32_t(pControl->GetId());
            continue;
        }
        if (pControl->GetHasHoverToolTip())
            pControl->ActivateToolTip(bOver);
    }
    return nHovered;
}

// ---- Attached menus ----

bool CUIPanel::WalkMenus(SDL_Event* pEvent, const CRect* pArea)
{
    if (m_pManager == nullptr || g_pDatabase == nullptr || sql_tableserial(g_pDatabase, "menus") == 0)
        return false;
    char szName[9];
    CResRef::ToText(m_pManager->GetPanelFileName().GetBytes(), szName);
    const CScreenBase* pOwner = m_pManager->GetOwner();
    const int32_t nState = pOwner != nullptr ? const_cast<CScreenBase*>(pOwner)->GetEngineState() : -1;
    const int32_t dx = m_ptPosition.x - m_ptOrigin.x, dy = m_ptPosition.y - m_ptOrigin.y;
    sql_query(g_pDatabase,
              "SELECT id, ?3 AS OffsetX, ?4 AS OffsetY FROM menus SEARCH name $1 WHERE panel == ?2 AND state == ?5;",
              szName, int32_t(m_nId), dx, dy, nState);
    while (sql_query(g_pDatabase, nullptr) != 0) {
        const int32_t nMenu = sql_columnasint(g_pDatabase, 0);
        if (pEvent == nullptr) {
            CRect r = GetRect();
            if (pArea != nullptr && r.IntersectWith(*pArea))
                MenuDraw(g_pDatabase, nMenu, m_ptPosition.x, m_ptPosition.y, m_size.cx, m_size.cy);
            continue;
        }
        if (nMenu != -1 &&
            MenuHandleInput(g_pDatabase, nMenu, pEvent, m_ptPosition.x, m_ptPosition.y, m_size.cx, m_size.cy)) {
            sql_endquery(g_pDatabase);
            InvalidateRect(nullptr);
            return true;
        }
    }
    return false;
}

bool CUIPanel::HandleMenuEvent(SDL_Event* pEvent)
{
    return pEvent != nullptr && WalkMenus(pEvent, nullptr);
}

// ---- Drawing ----

void CUIPanel::InvalidateRect(const CRect* pRect)
{
    m_nInvalidateCount++;
    if (!IsShown())
        return;
    CRect rCut;
    if (pRect != nullptr) {
        rCut = *pRect;
        if (!rCut.IntersectWith(GetRect()))
            return;
    }
    if (m_nRedrawCount == 0)
        m_rDirty = CRect();
    m_nRedrawCount = int16_t(g_nControlRedrawFrames);
    if (pRect != nullptr)
        m_rDirty.UnionWith(rCut.OffsetCopy(m_ptPosition));
    else
        m_rDirty = CRect(0, 0, m_size.cx, m_size.cy);
}

void CUIPanel::DrawDisabledOverlay(const CRect& rArea)
{
    DrawFillRect(rArea, rArea, 0x80000000);
}

void CUIPanel::Render()
{
    if (!IsShown())
        return;
    CRect rArea;
    if (m_pManager != nullptr) {
        rArea = m_pManager->GetViewportUnion().OffsetCopy(m_ptPosition);
        if (!rArea.IntersectWith(CRect(0, 0, m_size.cx, m_size.cy)))
            rArea = CRect();
    }
    if (m_nRedrawCount != 0)
        rArea.UnionWith(m_rDirty);
    if (!rArea.IsRectEmpty())
        rArea.OffsetRectByPoint(m_ptPosition);
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetNext(pos);
        if (!pControl->NeedRender())
            continue;
        if (rArea.IsRectEmpty())
            rArea = pControl->GetScreenRect();
        else
            rArea.UnionWith(pControl->GetScreenRect());
    }
    if (rArea.IsRectEmpty())
        return;
    if (m_nRedrawCount > 0)
        m_nRedrawCount--;
    m_mosaic.Render(m_ptPosition.x, m_ptPosition.y, rArea, rArea, 0);
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetNext(pos);
        CRect rClip = pControl->GetScreenRect();
        if (!rClip.IntersectWith(rArea))
            continue;
        pControl->SetClipRect(rClip);
        pControl->Render(true);
    }
    WalkMenus(nullptr, &rArea);
    if (m_bEnabled == 0 && m_pManager != nullptr && m_pManager->GetDimDisabledPanels())
        DrawDisabledOverlay(rArea);
}
