#include "ui/UIControlScrollBar.h"

#include <algorithm>
#include <cstring>

#include "app/ScreenBase.h"
#include "ui/UIControlButton.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

// The button record the bar builds for an arrow: the bar's cell and the
// low bytes of its sequence and of the arrow's two frames.
//
// | offset | width | value                 |
// | 0      | 4     | id 0                  |
// | 4      | 8     | position, size: 0     |
// | 12     | 2     | type 0, flags 0       |
// | 14     | 8     | the bar's cell name   |
// | 22     | 1     | sequence              |
// | 24, 26 | 1     | unpressed, pressed    |
struct CArrowRecord {
    uint8_t bytes[CUIControlButton::kRecordSize] = {};
    CUIControlRecord record{bytes, sizeof(bytes)};

    CArrowRecord(const CUIControlRecord& bar, uint32_t nUpFrameAt)
    {
        if (bar.m_pData != nullptr && bar.m_nLength >= CUIControlScrollBar::kRecordSize) {
            std::memcpy(bytes + 14, bar.m_pData + 14, 8);
            bytes[22] = bar.U8(22);
            bytes[24] = bar.U8(nUpFrameAt);
            bytes[26] = bar.U8(nUpFrameAt + 2);
        }
    }
};

// The larger of the two frames' sizes.
CSize LargerFrame(CVidCell* pCell, uint16_t nSequence, uint16_t nFrameA, uint16_t nFrameB)
{
    CSize a, b;
    if (pCell != nullptr) {
        pCell->GetFrameSize(nSequence, int16_t(nFrameA), a);
        pCell->GetFrameSize(nSequence, int16_t(nFrameB), b);
    }
    return CSize(std::max(a.cx, b.cx), std::max(a.cy, b.cy));
}

bool InsideExclusive(const CRect& r, const CPoint& pt)
{
    return !r.IsRectEmpty() && r.PtInRect(pt);
}

}  // namespace

CUIControlScrollBar::CUIControlScrollBar(CUIPanel* pPanel, uint32_t nId, CUIControlTextDisplay* pTextArea)
    : CUIControlBase(pPanel, nId), m_pTextArea(pTextArea)
{
    m_nType = kTypeScrollBar;
    const uint8_t bytes[kRecordSize] = {};
    const CUIControlRecord none{bytes, sizeof(bytes)};
    CArrowRecord up(none, 24), down(none, 28);
    m_pUpArrow = std::make_unique<CUIControlButtonScrollArrow>(pPanel, up.record, this, CUIControlButtonScrollArrow::kUp);
    m_pDownArrow =
        std::make_unique<CUIControlButtonScrollArrow>(pPanel, down.record, this, CUIControlButtonScrollArrow::kDown);
}

CUIControlScrollBar::CUIControlScrollBar(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlBase(pPanel, record, 1), m_pCell(std::make_unique<CVidCell>(record.ResRefAt(14), true)),
      m_nSequence(record.U16(22)), m_nTroughFrame(record.U16(32)), m_nThumbFrame(record.U16(34))
{
    m_nType = kTypeScrollBar;
    m_pCell->SequenceSet(m_nSequence);
    const int32_t nBarX = record.GetX(), nBarY = record.GetY(), nBarW = record.GetWidth(), nBarH = record.GetHeight();

    CArrowRecord up(record, 24);
    const CSize upSize = LargerFrame(m_pCell.get(), up.bytes[22], up.bytes[24], up.bytes[26]);
    m_pUpArrow = std::make_unique<CUIControlButtonScrollArrow>(pPanel, up.record, this, CUIControlButtonScrollArrow::kUp);
    m_pUpArrow->SetPosition(nBarX + nBarW - upSize.cx, nBarY);
    m_pUpArrow->SetSize(upSize);

    CArrowRecord down(record, 28);
    const CSize downSize = LargerFrame(m_pCell.get(), down.bytes[22], down.bytes[24], down.bytes[26]);
    m_pDownArrow =
        std::make_unique<CUIControlButtonScrollArrow>(pPanel, down.record, this, CUIControlButtonScrollArrow::kDown);
    m_pDownArrow->SetPosition(nBarX + nBarW - downSize.cx, nBarY + nBarH - downSize.cy);
    m_pDownArrow->SetSize(downSize);

    m_nTroughLength = int16_t(nBarH - upSize.cy - downSize.cy);
    CSize thumb;
    m_pCell->GetFrameSize(m_nSequence, int16_t(m_nThumbFrame), thumb);
    m_nTravel = int16_t(std::max<int32_t>(m_nTroughLength - thumb.cy, 1));

    const uint32_t nTarget = record.U32(36);
    m_nTargetId = nTarget == 0xFFFF || nTarget == 0xFFFFFFFF ? kNoTarget : int32_t(nTarget);
    EnableToolTipOnHover();
    SetWantsMouseMove(true);
    if (pPanel != nullptr)
        pPanel->SetWantsMouseMove(true);
}

CUIControlScrollBar::~CUIControlScrollBar()
{
    // The arrows are not in the panel's list, so the panel cannot end their
    // capture; and the screen must not keep scrolling a bar that is gone.
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (pManager == nullptr)
        return;
    CUIControlBase* pCapture = pManager->GetCapture();
    if (pCapture != nullptr && (pCapture == m_pUpArrow.get() || pCapture == m_pDownArrow.get()))
        pManager->ReleaseCapture();
    if (CScreenBase* pScreen = pManager->GetOwner(); pScreen != nullptr && pScreen->GetWheelTarget() == this)
        pScreen->SetWheelTarget(nullptr);
}

CUIControlTextDisplay* CUIControlScrollBar::GetTextArea() const
{
    if (m_pTextArea != nullptr)
        return m_pTextArea;
    if (m_nTargetId == kNoTarget || m_pPanel == nullptr)
        return nullptr;
    CUIControlBase* pControl = m_pPanel->GetControl(uint32_t(m_nTargetId));
    if (pControl == nullptr || pControl->GetType() != kTypeTextArea)
        return nullptr;
    return dynamic_cast<CUIControlTextDisplay*>(pControl);
}

CUIControlTextDisplay* CUIControlScrollBar::Target() const
{
    return GetTextArea();
}

int32_t CUIControlScrollBar::UpArrowHeight() const
{
    return m_pUpArrow->GetSize().cy;
}

CRect CUIControlScrollBar::GetThumbRect() const
{
    CSize size;
    if (m_pCell != nullptr)
        m_pCell->GetFrameSize(m_nSequence, int16_t(m_nThumbFrame), size);
    const int32_t nTop = m_ptPosition.y + UpArrowHeight() + m_nThumbOffset;
    const int32_t nLeft = m_ptPosition.x + (m_size.cx >> 1) - (size.cx >> 1);
    return CRect(nLeft, nTop, nLeft + size.cx, nTop + size.cy);
}

bool CUIControlScrollBar::IsOver(const CPoint& pt) const
{
    if (m_bScrollable == 0)
        return false;
    return CUIControlBase::IsOver(pt) || InsideExclusive(m_rExtended, pt);
}

CUIControlButtonScrollArrow* CUIControlScrollBar::ArrowAt(const CPoint& pt) const
{
    for (CUIControlButtonScrollArrow* pArrow : {m_pUpArrow.get(), m_pDownArrow.get()}) {
        if (pArrow->IsActive() && pArrow->IsInputEnabled() && pArrow->IsOver(pt))
            return pArrow;
    }
    return nullptr;
}

bool CUIControlScrollBar::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive())
        return false;
    if (CUIControlButtonScrollArrow* pArrow = ArrowAt(pt)) {
        pArrow->OnLButtonDown(pt);
        return true;
    }
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (pManager != nullptr)
        pManager->SetCapture(this, CUIManager::kCaptureLeft);
    if (InsideExclusive(m_rExtended, pt)) {
        m_bDraggingArea = 1;
        m_nDragStartY = pt.y;
    } else if (GetThumbRect().PtInRect(pt)) {
        m_bDraggingThumb = 1;
        m_nGrabOffset = int16_t(pt.y - GetThumbRect().top);
    }
    return true;
}

void CUIControlScrollBar::OnMouseMove(const CPoint& pt)
{
    if (!IsActive())
        return;
    if (m_bDraggingArea != 0 && m_nDragRange != 0) {
        const int64_t nSteps = int64_t(m_nTravel) * (int64_t(pt.y) - m_nDragStartY) / m_nDragRange;
        m_nDragStartY = int32_t(m_nDragStartY + nSteps * m_nDragRange / m_nTravel);
        int64_t nThumb = int64_t(m_nThumbOffset) - nSteps;
        nThumb = nSteps > 0 ? std::max<int64_t>(nThumb, 0) : std::min<int64_t>(nThumb, m_nTravel);
        if (nThumb != m_nThumbOffset) {
            m_nThumbOffset = int16_t(nThumb);
            OnScroll();
            m_nThumbOffset = int16_t(nThumb);  // the drag wins over what the target reported meanwhile
            InvalidateRect(nullptr);
        }
    } else if (m_bDraggingThumb != 0) {
        const int32_t y = pt.y - m_nGrabOffset;
        const int32_t nTop = m_ptPosition.y + UpArrowHeight();
        m_nThumbOffset = int16_t(y < nTop ? 0 : y > nTop + m_nTravel ? m_nTravel : y - nTop);
        OnScroll();
        InvalidateRect(nullptr);
    }
    if (InsideExclusive(m_rExtended, pt) && m_pPanel != nullptr && m_pPanel->GetManager() != nullptr) {
        CScreenBase* pScreen = m_pPanel->GetManager()->GetOwner();
        if (pScreen != nullptr && pScreen->GetWheelTarget() != this)
            pScreen->SetWheelTarget(this);
    }
}

void CUIControlScrollBar::OnLButtonUp(const CPoint& pt)
{
    m_bDraggingArea = 0;
    if (m_bDraggingThumb != 0) {
        const CUIControlTextDisplay* pTarget = Target();
        const bool bAllVisible = pTarget != nullptr && pTarget->AllLinesVisible();
        if (bAllVisible && m_nThumbOffset != 0) {
            m_nThumbOffset = 0;
            InvalidateRect(nullptr);
        }
    }
    if (!IsActive())
        return;
    if (CUIControlBase::IsOver(pt))
        OnTroughClick(pt);
    else
        m_bDraggingThumb = 0;
}

void CUIControlScrollBar::OnTroughClick(const CPoint& pt)
{
    if (m_bDraggingThumb == 0) {
        if (int16_t(pt.y) > int16_t(m_ptPosition.y + UpArrowHeight() + m_nThumbOffset))
            PageDown(-1);
        else
            PageUp(-1);
    }
    m_bDraggingThumb = 0;
}

void CUIControlScrollBar::UpdateScrollBar(int16_t nTop, int16_t nCount, int16_t nVisible)
{
    const int32_t nRange = int32_t(nCount) - nVisible;
    // A text area shorter than one line shows no line: no drag range then
    // rather than a division by zero.
    if (nCount != 0 && m_rExtended.Width() > 0)
        m_nDragRange = nVisible > 0 ? int32_t(int64_t(nRange) * m_size.cy / nVisible) : 0;
    if (m_bDraggingThumb != 0)
        return;
    if (nRange >= 1) {
        m_bScrollable = 1;
        const int64_t nThumb = int64_t(m_nTravel) * nTop / nRange;
        m_nThumbOffset = int16_t(std::clamp<int64_t>(nThumb, 0, m_nTravel));
    } else {
        m_bScrollable = 0;
    }
    InvalidateRect(nullptr);
}

void CUIControlScrollBar::ActivateToolTip(bool bOver)
{
    CPoint pt = UIPointerPosition();
    if (m_pPanel != nullptr)
        m_pPanel->ScreenToPanel(pt);
    if (CUIControlButtonScrollArrow* pArrow = ArrowAt(pt))
        pArrow->ActivateToolTip(true);
    else
        CUIControlBase::ActivateToolTip(bOver);
}

// ---- Scrolling the target ----

void CUIControlScrollBar::OnScroll()
{
    if (CUIControlTextDisplay* pTarget = Target())
        pTarget->SetScrollPosition(m_nThumbOffset, m_nTravel);
}

void CUIControlScrollBar::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;  // each call is one line: the display scrolls it in smoothly
    if (CUIControlTextDisplay* pTarget = Target())
        pTarget->OnScrollUp();
}

void CUIControlScrollBar::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CUIControlTextDisplay* pTarget = Target())
        pTarget->OnScrollDown();
}

void CUIControlScrollBar::OnArrowReleased(uint8_t nDirection)
{
    CUIControlTextDisplay* pTarget = Target();
    if (pTarget == nullptr)
        return;
    if (nDirection == CUIControlButtonScrollArrow::kUp)
        pTarget->StopScrollUp();
    else if (nDirection == CUIControlButtonScrollArrow::kDown)
        pTarget->StopScrollDown();
}

void CUIControlScrollBar::PageUp(int32_t nLines)
{
    if (CUIControlTextDisplay* pTarget = Target())
        pTarget->ScrollUp(nLines);
}

void CUIControlScrollBar::PageDown(int32_t nLines)
{
    if (CUIControlTextDisplay* pTarget = Target())
        pTarget->ScrollDown(nLines);
}

// ---- Drawing ----

void CUIControlScrollBar::InvalidateRect(const CRect* pRect)
{
    if (IsShown()) {
        m_pUpArrow->InvalidateRect(nullptr);
        m_pDownArrow->InvalidateRect(nullptr);
    }
    CUIControlBase::InvalidateRect(pRect);
}

bool CUIControlScrollBar::NeedRender() const
{
    return m_pUpArrow->NeedRender() || m_pDownArrow->NeedRender() || CUIControlBase::NeedRender();
}

void CUIControlScrollBar::DrawArrow(CUIControlButtonScrollArrow* pArrow, CVidMode* pVidMode, int32_t x, int32_t y,
                                    const CRect& rClip, bool bDraw)
{
    (void)pVidMode;  // the arrow draws through the same draw layer
    // The base's redraw protocol counts the arrow's pending redraw down.
    if (!pArrow->CUIControlBase::Render(true) || !bDraw)
        return;
    pArrow->DrawFrame(x, y, rClip);
}

void CUIControlScrollBar::DrawTrough(const CPoint& s, const CRect& r)
{
    CSize size;
    CPoint centre;
    if (!m_pCell->GetFrameSize(m_nSequence, int16_t(m_nTroughFrame), size) || size.cy <= 0)
        return;
    m_pCell->GetFrameCenterPoint(m_nSequence, int16_t(m_nTroughFrame), centre);
    const int32_t x = s.x + ((m_size.cx - size.cx) >> 1);
    const int32_t y0 = s.y + UpArrowHeight(), yEnd = y0 + m_nTroughLength;
    for (int32_t y = y0; y < yEnd; y += size.cy) {
        CRect rTile(x, y, x + size.cx, std::min(y + size.cy, yEnd));
        if (m_bScrollable == 0 || !rTile.IntersectWith(r))
            continue;
        m_pCell->FrameSet(m_nTroughFrame);
        m_pCell->Render(x + centre.x, y + centre.y, rTile, nullptr, 0, CUIControlButton::kDrawPlain, -1);
    }
}

void CUIControlScrollBar::DrawThumb(const CPoint& s, const CRect& r)
{
    CSize size;
    CPoint centre;
    if (!m_pCell->GetFrameSize(m_nSequence, int16_t(m_nThumbFrame), size) || m_nTroughLength < size.cy ||
        m_bScrollable == 0)
        return;
    m_pCell->GetFrameCenterPoint(m_nSequence, int16_t(m_nThumbFrame), centre);
    const int32_t x = s.x + (m_size.cx >> 1) - (size.cx >> 1);
    const int32_t y = s.y + UpArrowHeight() + m_nThumbOffset;
    CRect rThumb(x, y, x + size.cx, y + size.cy);
    if (!rThumb.IntersectWith(r))
        return;
    m_pCell->FrameSet(m_nThumbFrame);
    m_pCell->Render(x + centre.x, y + centre.y, rThumb, nullptr, 0, CUIControlButton::kDrawPlain, -1);
}

bool CUIControlScrollBar::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    if (m_pCell == nullptr)
        return true;
    CPoint s = m_ptPosition;
    if (m_pPanel != nullptr)
        s = CPoint(s.x + m_pPanel->GetPosition().x, s.y + m_pPanel->GetPosition().y);
    CRect r(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (!r.IntersectWith(m_rClip))
        return false;
    if (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(r) == 0)
        return false;
    const bool bDraw = m_bScrollable != 0;
    const CSize up = m_pUpArrow->GetSize(), down = m_pDownArrow->GetSize();
    int32_t x = s.x + ((m_size.cx - up.cx) >> 1);
    CRect rArrow(x, s.y, x + up.cx, s.y + up.cy);
    if (!rArrow.IntersectWith(r))
        rArrow = CRect();
    DrawArrow(m_pUpArrow.get(), g_pVidMode, x, s.y, rArrow, bDraw);
    DrawTrough(s, r);
    x = s.x + (m_size.cx >> 1) - (down.cx >> 1);
    const int32_t y = s.y + up.cy + m_nTroughLength;
    rArrow = CRect(x, y, x + down.cx, y + down.cy);
    if (!rArrow.IntersectWith(r))
        rArrow = CRect();
    DrawArrow(m_pDownArrow.get(), g_pVidMode, x, y, rArrow, bDraw);
    DrawThumb(s, r);
    return true;
}
