// The control classes of "GUICHAP": the done and replay buttons, the text
// that scrolls on the wall clock and the picture of a text screen.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "resource/Res.h"
#include "screens/chapter/ScreenChapter.h"
#include "ui/UIControlRegistry.h"
#include "video/VidBitmap.h"

// ---- Done ----

CUIControlButtonChapterP0C0::CUIControlButtonChapterP0C0(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(chapter_screen::Text(CScreenChapter::kDoneText));
}

void CUIControlButtonChapterP0C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenChapter* pScreen = chapter_screen::Screen())
        pScreen->Continue();
}

// ---- Replay ----

CUIControlButtonChapterP0C3::CUIControlButtonChapterP0C3(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(chapter_screen::Text(CScreenChapter::kReplayText));
}

void CUIControlButtonChapterP0C3::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenChapter* pScreen = chapter_screen::Screen())
        pScreen->RestartText();
}

// ---- The scrolling text ----

CUIControlTextDisplayChapterP0C2::CUIControlTextDisplayChapterP0C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlTextDisplay(pPanel, record)
{
    // A long text must not lose its first paragraphs to the entry limit.
    SetMaxEntries(32767);
}

int32_t CUIControlTextDisplayChapterP0C2::ScrollOffset(uint32_t nNow, uint32_t nStart, int32_t nLine,
                                                       uint32_t nInterval, int32_t nLineHeight)
{
    if (nInterval == 0)
        return -nLineHeight;
    // The line's start and the time since, both modulo 2^32, so that the
    // tick counter's wrap changes nothing; a start still ahead is 0.
    const uint32_t nLineStart = nStart + uint32_t(int64_t(std::max(nLine, 1) - 1) * int64_t(nInterval));
    const int64_t nElapsed = std::max<int64_t>(int32_t(nNow - nLineStart), 0);
    const int64_t nOffset = -(nElapsed * int64_t(nLineHeight)) / int64_t(nInterval);
    return int32_t(std::clamp<int64_t>(nOffset, std::numeric_limits<int16_t>::min(), 0));
}

void CUIControlTextDisplayChapterP0C2::ActivateToolTip(bool bOver)
{
    CUIControlBase::ActivateToolTip(bOver);
    CScreenChapter* pScreen = chapter_screen::Screen();
    if (GetScrollDownRequests() == 0 || pScreen == nullptr)
        return;
    if (GetTopLineIndex() >= GetLineCount() - 1) {
        TakeScrollDownRequest();
        return;
    }
    const int32_t nHeight = GetFontHeight();
    const int32_t nOffset = ScrollOffset(CScreenChapter::Now(), pScreen->GetStartTime(), pScreen->GetCurrentLine(),
                                         pScreen->GetLineInterval(), nHeight);
    if (nOffset <= -nHeight) {
        SetPixelOffset(0);
        StepTopLineDown();
        TakeScrollDownRequest();
        pScreen->AdvanceLine();
    } else {
        SetPixelOffset(nOffset);
    }
    InvalidateRect(nullptr);
}

// ---- The picture ----

CUIControlButtonToggleChapterP50C4::CUIControlButtonToggleChapterP50C4(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, 0, 1)
{
}

void CUIControlButtonToggleChapterP50C4::SetPicture(const CResRef& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    InvalidateRect(nullptr);
}

void CUIControlButtonToggleChapterP50C4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    InvalidateRect(nullptr);
}

bool CUIControlButtonToggleChapterP50C4::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    m_drawn = CResRef();
    if (m_picture.IsEmpty() || m_picture == "NONE")
        return true;
    CResRef name = m_picture;
    CVidBitmap bitmap(name);
    uint16_t nBits = ResourceExists(name, RES_TYPE_BMP) ? bitmap.GetBitCount() : 0;
    if (nBits != 8 && nBits != 24) {
        name = "noportlg";
        bitmap.SetResRef(name);
        nBits = ResourceExists(name, RES_TYPE_BMP) ? bitmap.GetBitCount() : 0;
        if (nBits != 8 && nBits != 24)
            return true;
    }
    const CRect r = GetScreenRect();
    bitmap.Render(r.left, r.top, r, 0);
    m_drawn = name;
    return true;
}

void RegisterChapterControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonChapterP0C0);
    OSTREL_REGISTER_CONTROL(CUIControlTextDisplayChapterP0C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonChapterP0C3);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleChapterP50C4);
}
