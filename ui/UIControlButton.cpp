#include "ui/UIControlButton.h"

#include "app/Mesoth.h"
#include "app/ScreenBase.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"
#include "video/VidFont.h"
#include "video/VidMode.h"

namespace {

constexpr char kFontName[] = "STONESML";
constexpr char kLeftSound[] = "GAM_09";
constexpr char kRightSound[] = "GAM_10";

CUIManager* ManagerOf(const CUIPanel* pPanel)
{
    return pPanel != nullptr ? pPanel->GetManager() : nullptr;
}

}  // namespace

CUIControlButton::CUIControlButton(CUIPanel* pPanel, const CUIControlRecord& record, uint8_t nClickFlags,
                                   uint32_t nFlag)
    : CUIControlBase(pPanel, record, nFlag), m_pCell(std::make_unique<CVidCell>(record.ResRefAt(14))),
      m_nFrameUnpressed(record.U8(24)), m_nFramePressed(record.U8(26)), m_nFrameDisabled(record.U8(30)),
      m_nClickFlags(nClickFlags), m_pFont(std::make_unique<CVidFont>()), m_nTextFlags(record.U8(23)),
      m_ptTextOffset(record.U8(25) | record.U8(27) << 8, record.U8(29) | record.U8(31) << 8)
{
    m_pCell->SequenceSet(record.U8(22));
    m_nFrame = m_nFrameUnpressed;
    CResRef font;
    font = kFontName;
    m_pFont->SetResRef(font);
}

CUIControlButton::CUIControlButton(CUIPanel* pPanel, uint32_t nId, uint8_t nClickFlags)
    : CUIControlBase(pPanel, nId), m_nClickFlags(nClickFlags)
{
}

CUIControlButton::~CUIControlButton() = default;

void CUIControlButton::PlaySound(const char* pszName)
{
    CScreenBase::PlayGUISound(pszName);
}

void CUIControlButton::ShowFrame(uint16_t nFrame)
{
    if (m_nFrame == nFrame)
        return;
    m_nFrame = nFrame;
    InvalidateRect();
}

bool CUIControlButton::Press(uint8_t nClickFlag)
{
    if (!IsActive() || (m_nClickFlags & nClickFlag) == 0)
        return false;
    SetFrameShown(m_nFramePressed);
    m_bPressed = 1;
    CUIManager* pManager = ManagerOf(m_pPanel);
    const bool bLeft = nClickFlag == kClickLeft;
    if (pManager != nullptr)
        pManager->SetCapture(this, bLeft ? CUIManager::kCaptureLeft : CUIManager::kCaptureRight);
    InvalidateRect(nullptr);
    if (pManager != nullptr)
        pManager->SuppressToolTip(0, int32_t(m_nId));
    PlaySound(bLeft ? kLeftSound : kRightSound);
    return true;
}

bool CUIControlButton::Release(const CPoint& pt, uint8_t nClickFlag)
{
    SetFrameShown(m_nFrameUnpressed);
    m_bPressed = 0;
    InvalidateRect(nullptr);
    return IsActive() && (m_nClickFlags & nClickFlag) != 0 && IsOver(pt);
}

bool CUIControlButton::OnLButtonDown(const CPoint& pt)
{
    (void)pt;
    return Press(kClickLeft);
}

void CUIControlButton::OnLButtonUp(const CPoint& pt)
{
    if (Release(pt, kClickLeft))
        OnLButtonClick(pt);
}

bool CUIControlButton::OnRButtonDown(const CPoint& pt)
{
    (void)pt;
    return Press(kClickRight);
}

void CUIControlButton::OnRButtonUp(const CPoint& pt)
{
    if (Release(pt, kClickRight))
        OnRButtonClick(pt);
}

bool CUIControlButton::OnLButtonDblClk(const CPoint& pt)
{
    if (!IsActive() || (m_nClickFlags & kClickLeft) == 0)
        return false;
    OnLButtonDoubleClick(pt);
    return true;
}

void CUIControlButton::OnMouseMove(const CPoint& pt)
{
    const bool bOver = IsOver(pt);
    if (!bOver && m_bPressed != 0) {
        SetFrameShown(m_nFrameUnpressed);
        m_bPressed = 0;
        InvalidateRect(nullptr);
    } else if (bOver && m_bPressed == 0) {
        SetFrameShown(m_nFramePressed);
        m_bPressed = 1;
        InvalidateRect(nullptr);
        PlaySound(kLeftSound);
    }
}

void CUIControlButton::OnLoseCapture()
{
    SetFrameShown(m_bEnabled != 0 ? m_nFrameUnpressed : m_nFrameDisabled);
    m_bPressed = 0;
}

void CUIControlButton::SetEnabled(bool bEnabled)
{
    const int32_t nEnabled = bEnabled ? 1 : 0;
    if (nEnabled != m_bEnabled || bEnabled != IsActive()) {
        SetActive(bEnabled);
        SetInactiveRender(!bEnabled);
        if (!bEnabled)
            SetFrameShown(m_nFrameDisabled);
        else
            SetFrameShown(m_bPressed != 0 ? m_nFramePressed : m_nFrameUnpressed);
    }
    m_bEnabled = nEnabled;
    InvalidateRect(nullptr);
}

void CUIControlButton::SetText(const CString& strText)
{
    m_strText = strText;
    if ((m_nTextFlags & kTextKeepCase) == 0) {
        CString strLower = strText;
        strLower.MakeLowerUTF8();
        if (strLower == strText)
            m_strText.MakeUpperUTF8();
    }
    InvalidateRect(nullptr);
}

void CUIControlButton::SetUsable(bool bUsable)
{
    if (int32_t(bUsable ? 1 : 0) == m_bUsable)
        return;
    m_bUsable = bUsable ? 1 : 0;
    InvalidateRect(nullptr);
}

void CUIControlButton::SetGrey(bool bGrey)
{
    if (int32_t(bGrey ? 1 : 0) == m_bGrey)
        return;
    m_bGrey = bGrey ? 1 : 0;
    InvalidateRect(nullptr);
}

CPoint CUIControlButton::ScreenOrigin() const
{
    CPoint s = m_ptPosition;
    if (m_pPanel != nullptr)
        s = CPoint(s.x + m_pPanel->GetPosition().x, s.y + m_pPanel->GetPosition().y);
    return s;
}

bool CUIControlButton::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    return DrawButton(m_nFrame);
}

bool CUIControlButton::DrawButton(uint16_t nFrame)
{
    const CPoint s = ScreenOrigin();
    CRect r(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (!r.IntersectWith(m_rClip))
        return false;
    if (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(r) == 0)
        return false;
    if (m_pCell != nullptr) {
        m_pCell->FrameSet(nFrame);
        m_pCell->Render(s.x, s.y, r, nullptr, 0, m_bGrey != 0 ? kDrawGrey : kDrawPlain, -1);
    }
    if (m_strText.IsEmpty() || m_pFont == nullptr)
        return true;
    CPoint t = s;
    if (m_bPressed != 0)
        t = CPoint(t.x + m_ptPressOffset.x, t.y + m_ptPressOffset.y);
    if (m_bGrey == 0) {
        const bool bDoubleByte = g_pMesoth != nullptr && g_pMesoth->IsDoubleByteText();
        m_nTextTint = m_bEnabled != 0 ? kTintEnabled : bDoubleByte ? kTintDisabledDoubleByte : kTintDisabled;
        m_pFont->SetColor(m_nTextTint);
    }
    if ((m_nTextFlags & kTextMoved) != 0)
        t = CPoint(t.x + m_ptTextOffset.x, t.y + m_ptTextOffset.y);
    const int32_t nAlign = (m_nTextFlags & kTextLeft) != 0 ? 0 : (m_nTextFlags & kTextRight) != 0 ? 1 : 2;
    const uint32_t nVertical = (m_nTextFlags & kTextTop) != 0 ? 0 : (m_nTextFlags & kTextBottom) != 0 ? 1 : 2;
    const CRect rText(t.x, t.y, t.x + m_size.cx, t.y + m_size.cy);
    m_pFont->TextOutRect(static_cast<const char*>(m_strText), t.x, t.y, m_size.cx, m_size.cy, rText, nAlign,
                         nVertical, false);
    return true;
}

// ---- Toggle ----

CUIControlButtonToggle::CUIControlButtonToggle(CUIPanel* pPanel, const CUIControlRecord& record,
                                               uint8_t nClickFlags, uint32_t nFlag)
    : CUIControlButton(pPanel, record, nClickFlags, nFlag)
{
}

void CUIControlButtonToggle::SetSelected(bool bSelected)
{
    if (int32_t(bSelected ? 1 : 0) == m_bSelected)
        return;
    m_bSelected = bSelected ? 1 : 0;
    InvalidateRect(nullptr);
}

void CUIControlButtonToggle::OnLButtonClick(const CPoint& pt)
{
    SetSelected(m_bSelected == 0);
    CUIControlButton::OnLButtonClick(pt);
}

bool CUIControlButtonToggle::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    if (m_bPressed == 0)
        SetFrameShown(m_bEnabled == 0 ? m_nFrameDisabled : m_bSelected != 0 ? m_nFrameSelected : m_nFrameUnselected);
    return DrawButton(m_nFrame);
}

// ---- Repeat ----

CUIControlButtonRepeat::CUIControlButtonRepeat(CUIPanel* pPanel, const CUIControlRecord& record,
                                               uint8_t nClickFlags, uint32_t nFlag)
    : CUIControlButton(pPanel, record, nClickFlags, nFlag)
{
    EnableToolTipOnHover();
}

bool CUIControlButtonRepeat::OnLButtonDown(const CPoint& pt)
{
    if (!CUIControlButton::OnLButtonDown(pt))
        return false;
    m_nRepeatCount = 1;
    OnRepeat();
    return true;
}

void CUIControlButtonRepeat::OnLButtonUp(const CPoint& pt)
{
    CUIControlButton::OnLButtonUp(pt);
    m_nRepeatCount = 0;
}

void CUIControlButtonRepeat::OnLoseCapture()
{
    CUIControlButton::OnLoseCapture();
    m_nRepeatCount = 0;
}

void CUIControlButtonRepeat::ActivateToolTip(bool bOver)
{
    CUIControlButton::ActivateToolTip(bOver);
    if (m_nRepeatCount == 0)
        return;
    if (m_nRepeatCount == kRepeatTick)
        OnRepeat();
    else
        m_nRepeatCount++;
}

// ---- Scroll arrow ----

CUIControlButtonScrollArrow::CUIControlButtonScrollArrow(CUIPanel* pPanel, const CUIControlRecord& record,
                                                         CUIControlScrollBar* pBar, uint8_t nDirection)
    : CUIControlButton(pPanel, record, kClickLeft, 0), m_pBar(pBar), m_nDirection(nDirection)
{
}

bool CUIControlButtonScrollArrow::IsOver(const CPoint& pt) const
{
    return m_pBar->IsScrollable() && CUIControlButton::IsOver(pt);
}

void CUIControlButtonScrollArrow::Scroll()
{
    if (m_nDirection == kUp)
        m_pBar->OnScrollUp();
    else
        m_pBar->OnScrollDown();
}

bool CUIControlButtonScrollArrow::OnLButtonDown(const CPoint& pt)
{
    if (!CUIControlButton::OnLButtonDown(pt))
        return false;
    Scroll();
    m_nRepeatCount = 1;
    return true;
}

void CUIControlButtonScrollArrow::OnLButtonUp(const CPoint& pt)
{
    CUIControlButton::OnLButtonUp(pt);
    m_nRepeatCount = 0;
    m_pBar->OnArrowReleased(m_nDirection);
}

void CUIControlButtonScrollArrow::OnLoseCapture()
{
    CUIControlButton::OnLoseCapture();
    m_nRepeatCount = 0;
    m_pBar->OnArrowReleased(m_nDirection);
}

void CUIControlButtonScrollArrow::ActivateToolTip(bool bOver)
{
    CUIControlButton::ActivateToolTip(bOver);
    if (m_nRepeatCount == 0)
        return;
    if (m_nRepeatCount == CUIControlButtonRepeat::kRepeatTick)
        Scroll();
    else
        m_nRepeatCount++;
}

bool CUIControlButtonScrollArrow::DrawFrame(int32_t x, int32_t y, const CRect& rClip)
{
    if (m_pCell == nullptr || rClip.IsRectEmpty())
        return false;
    m_pCell->FrameSet(m_nFrame);
    return m_pCell->Render(x, y, rClip, nullptr, 0, kDrawPlain, -1);
}

// ---- Image ----

void CUIControlButtonImage::SetImage(const CResRef& name)
{
    if (name == m_image)
        return;
    m_image = name;
    InvalidateRect(nullptr);
}

bool CUIControlButtonImage::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce) || m_image.IsEmpty())
        return false;
    CVidCell cell(m_image);
    cell.SequenceSet(0);
    cell.FrameSet(0);
    CSize size;
    if (!cell.GetCurrentFrameSize(size))
        return false;
    const CPoint s = ScreenOrigin();
    CRect rClip(s.x, s.y, s.x + size.cx, s.y + size.cy);
    if (!rClip.IntersectWith(m_rClip))
        return false;
    cell.Render(s.x, s.y, rClip, nullptr, 0, kDrawPlain, -1);
    return true;
}

// ---- Animated ----

CUIControlButtonAnimated::CUIControlButtonAnimated(CUIPanel* pPanel, const CUIControlRecord& record,
                                                   uint8_t nClickFlags, uint32_t nFlag)
    : CUIControlButton(pPanel, record, nClickFlags, nFlag), m_pAnimation(std::make_unique<CVidCell>())
{
    EnableToolTipOnHover();
}

CUIControlButtonAnimated::~CUIControlButtonAnimated() = default;

void CUIControlButtonAnimated::SetCycle(const CResRef& name)
{
    m_bAnimating = 0;
    m_pAnimation->m_cResCell.SetResRef(name);
    m_pAnimation->SequenceSet(0);
    m_pAnimation->FrameSet(0);
    InvalidateRect(nullptr);
}

void CUIControlButtonAnimated::Start()
{
    if (m_pAnimation->m_cResCell.m_pRes == nullptr)
        return;
    m_pAnimation->FrameSet(0);
    m_bAnimating = 1;
}

void CUIControlButtonAnimated::ActivateToolTip(bool bOver)
{
    // The tick only: this button shows no tooltip.
    (void)bOver;
    if (m_bAnimating == 0)
        return;
    if (!m_pAnimation->IsEndOfSequence()) {
        m_pAnimation->FrameAdvance();
        InvalidateRect(nullptr);
    } else if (m_bLoop != 0) {
        m_pAnimation->FrameSet(0);
        InvalidateRect(nullptr);
    } else {
        m_bAnimating = 0;
    }
}

bool CUIControlButtonAnimated::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    const CPoint s = ScreenOrigin();
    CRect rClip(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (!rClip.IntersectWith(m_rClip))
        return false;
    m_pAnimation->Render(s.x, s.y, rClip, nullptr, 0, kDrawPlain, -1);
    return true;
}
