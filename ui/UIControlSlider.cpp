#include "ui/UIControlSlider.h"

#include <SDL.h>

#include <algorithm>

#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

const char* PanelFileName(const CUIPanel* pPanel)
{
    const CUIManager* pManager = pPanel != nullptr ? pPanel->GetManager() : nullptr;
    return pManager != nullptr ? pManager->GetPanelFileName().GetResRefStr() : "";
}

}  // namespace

CUIControlSlider::CUIControlSlider(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlBase(pPanel, record, 0), m_nKnobSequence(record.U16(30)), m_nKnobFrame(record.U16(32)),
      m_nKnobFrameGrabbed(record.U16(34)), m_ptKnob(record.U16(36), record.U16(38)),
      m_nCount(int16_t(record.U16(42))), m_rTrack(record.U16(48), record.U16(44), record.U16(50), record.U16(46))
{
    m_mosaic.SetResRef(record.ResRefAt(14));
    m_knob.m_cResCell.SetResRef(record.ResRefAt(22));
    m_knob.SequenceSet(m_nKnobSequence);
    // The step divides every position computed from the pointer.
    const int32_t nWidth = m_rTrack.right - m_rTrack.left;
    const int32_t nStep = m_nCount > 0 ? nWidth / m_nCount : 0;
    if (nStep < 1) {
        SDL_Log("panel file %s: slider %u in panel %u has %d positions on a track %d pixels wide; it stays at 0",
                PanelFileName(pPanel), GetId(), pPanel != nullptr ? pPanel->GetId() : 0u, m_nCount, nWidth);
        return;
    }
    m_nStep = int16_t(std::min<int32_t>(nStep, INT16_MAX));
}

CUIControlSlider::~CUIControlSlider()
{
    m_knob.m_cResCell.SetResRef(CResRef());
    m_mosaic.SetResRef(CResRef());
}

void CUIControlSlider::SetPosition(int16_t nPosition)
{
    if (m_nStep > 0)
        m_nPosition = std::clamp<int16_t>(nPosition, 0, int16_t(m_nCount - 1));
}

void CUIControlSlider::SetEnabled(bool bEnabled)
{
    if (uint8_t(bEnabled ? 1 : 0) == m_bEnabled)
        return;
    m_bEnabled = bEnabled ? 1 : 0;
    InvalidateRect(nullptr);
}

uint16_t CUIControlSlider::GetKnobFrame() const
{
    if (m_bEnabled == 0)
        return m_nKnobFrameDisabled;
    return m_bGrabbed != 0 ? m_nKnobFrameGrabbed : m_nKnobFrame;
}

CSize CUIControlSlider::KnobSize(uint16_t nFrame)
{
    CSize size;
    if (!m_knob.GetFrameSize(m_nKnobSequence, int16_t(nFrame), size))
        size = CSize(0, 0);
    return size;
}

int16_t CUIControlSlider::PositionAt(int32_t x) const
{
    const int64_t n = (int64_t(x) - m_rTrack.left + (m_nStep >> 1)) / m_nStep;
    return int16_t(std::clamp<int64_t>(n, 0, m_nCount - 1));
}

bool CUIControlSlider::MoveTo(int16_t nPosition)
{
    if (nPosition == m_nPosition)
        return false;
    m_nPosition = nPosition;
    InvalidateRect(nullptr);
    return true;
}

bool CUIControlSlider::OnLButtonDown(const CPoint& pt)
{
    if (!TakesPointer())
        return false;
    const CPoint q(pt.x - m_ptPosition.x, pt.y - m_ptPosition.y);
    const CPoint knob = GetKnobPosition();
    const CSize size = KnobSize(m_nKnobFrame);
    if (q.x >= knob.x - kGrabMargin && q.x < knob.x + size.cx + kGrabMargin && q.y >= knob.y - kGrabMargin &&
        q.y < knob.y + size.cy + kGrabMargin) {
        m_bGrabbed = 1;
        InvalidateRect(nullptr);
        if (m_pPanel != nullptr && m_pPanel->GetManager() != nullptr)
            m_pPanel->GetManager()->SetCapture(this, CUIManager::kCaptureLeft);
        m_bMoved = 0;
        m_nGrabOffset = (size.cx >> 1) + knob.x - q.x;
        return true;
    }
    if (q.x < m_rTrack.left || q.x > m_rTrack.right || q.y < m_rTrack.top || q.y > m_rTrack.bottom)
        return true;  // swallowed
    if (MoveTo(PositionAt(q.x))) {
        OnPositionChange();
        OnPositionSet();
    }
    return true;
}

void CUIControlSlider::OnMouseMove(const CPoint& pt)
{
    if (!TakesPointer())
        return;
    const int32_t x = pt.x - m_ptPosition.x + m_nGrabOffset;
    const int16_t nPosition = x >= m_rTrack.right ? int16_t(m_nCount - 1) : PositionAt(x);
    if (!MoveTo(nPosition))
        return;
    m_bMoved = 1;
    OnPositionChange();
}

void CUIControlSlider::OnLButtonUp(const CPoint& pt)
{
    (void)pt;
    m_bGrabbed = 0;
    InvalidateRect(nullptr);
    if (IsActive() && m_bEnabled != 0 && m_bMoved != 0)
        OnPositionSet();
}

bool CUIControlSlider::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    const CRect rScreen = GetScreenRect();
    CRect r = rScreen;
    r.IntersectWith(m_rClip);
    m_mosaic.Render(rScreen.left, rScreen.top, r, r, 0);
    const uint16_t nFrame = GetKnobFrame();
    const CSize size = KnobSize(nFrame);
    const CPoint knob = GetKnobPosition();
    const CPoint at(rScreen.left + knob.x, rScreen.top + knob.y);
    CRect rKnob(at.x, at.y, at.x + size.cx, at.y + size.cy);
    rKnob.IntersectWith(m_rClip);
    CPoint ptCenter;
    if (!m_knob.GetFrameCenterPoint(m_nKnobSequence, int16_t(nFrame), ptCenter))
        return true;
    m_knob.SequenceSet(m_nKnobSequence);
    m_knob.FrameSet(nFrame);
    // The frame's top-left corner goes to the knob's place.
    m_knob.Render(at.x + ptCenter.x, at.y + ptCenter.y, rKnob, nullptr, 0, 0, -1);
    return true;
}
