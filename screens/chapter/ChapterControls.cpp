// The control classes of "GUICHAP": the done and replay buttons, the text
// that scrolls on the wall clock (the picture's class is with the
// screens' buttons in the interface library).
#include <algorithm>
#include <cstdint>
#include <limits>

#include "screens/chapter/ScreenChapter.h"
#include "ui/UIControlRegistry.h"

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

void RegisterChapterControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonChapterP0C0);
    OSTREL_REGISTER_CONTROL(CUIControlTextDisplayChapterP0C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonChapterP0C3);
}
