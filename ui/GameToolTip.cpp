#include "ui/GameToolTip.h"

#include <algorithm>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "resource/ResRef.h"

namespace {

constexpr uint16_t kPaperSequence = 0;
constexpr uint16_t kLeftSequence = 1;
constexpr uint16_t kRightSequence = 2;
constexpr uint32_t kTextColor = 0x000A32;   // the ink of the scroll
constexpr int32_t kMeasureWidth = 4096;     // a line measured unwrapped
constexpr int32_t kPaperMargin = 4;         // the text stays this far inside the paper
constexpr int32_t kTextPadding = 8;         // added to the text's width
constexpr int32_t kOpenSoundChannel = 5;
constexpr int32_t kAlignCentre = 2;

// The talk-table line of a strref; false for -1 or a line the table lacks.
bool FetchLine(int32_t nStrref, CString& strLine)
{
    if (nStrref == -1 || g_pOstrelMesoth == nullptr)
        return false;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    CTlkString text;
    if (!tlk.Holds(uint32_t(nStrref)) || !tlk.Fetch(uint32_t(nStrref), text))
        return false;
    strLine = text.m_szText;
    return true;
}

int16_t ClampWidth(int64_t n)
{
    return int16_t(std::clamp<int64_t>(n, INT16_MIN, INT16_MAX));
}

}  // namespace

CGameToolTip::CGameToolTip()
{
    // The scroll is wider than any colour cursor: it is always drawn.
    m_bSoftwarePointer = 1;
    CResRef name;
    name = "PAPER";
    m_sndOpen.SetResRef(name);
}

CGameToolTip::~CGameToolTip() = default;

int32_t CGameToolTip::GetPaperWidth()
{
    CSize size;
    return GetFrameSize(kPaperSequence, 0, size) ? size.cx : 0;
}

int32_t CGameToolTip::GetWrapWidth()
{
    return std::max(GetPaperWidth() - kPaperMargin, 1);
}

int32_t CGameToolTip::GetHalfWidths(int32_t& nLeftHalf, int32_t& nRightHalf)
{
    CSize left, right;
    nLeftHalf = GetFrameSize(kLeftSequence, m_nLeftFrame, left) ? left.cx / 2 : 0;
    nRightHalf = GetFrameSize(kRightSequence, m_nRightFrame, right) ? right.cx / 2 : 0;
    return nLeftHalf + nRightHalf;
}

int32_t CGameToolTip::TextWidth(const char* pszText, int32_t nWrap)
{
    return m_font.GetStringWidth(pszText, std::max(nWrap, 1));
}

void CGameToolTip::Initialize()
{
    SequenceSet(kPaperSequence);
    m_nState = kClosed;
    CResRef name;
    name = "TOOLTIP";
    m_font.SetResRef(name);
    m_font.SetColor(kTextColor);
    m_nLeftFrame = m_nRightFrame = 0;
    int32_t nLeft, nRight;
    m_nWidth = m_nDrawnWidth = ClampWidth(GetHalfWidths(nLeft, nRight));
    m_nLeftFrames = GetSequenceLength(kLeftSequence);
    m_nRightFrames = GetSequenceLength(kRightSequence);
    m_nTextWidth = 0;
}

void CGameToolTip::ResetScroll()
{
    m_nState = kClosed;
    m_nLeftFrame = m_nRightFrame = 0;
    int32_t nLeft, nRight;
    m_nWidth = ClampWidth(GetHalfWidths(nLeft, nRight));
}

void CGameToolTip::StartOpening()
{
    ResetScroll();
    m_nState = kOpening;
    PlayOpenSound();
}

void CGameToolTip::PlayOpenSound()
{
    m_sndOpen.Stop();
    m_sndOpen.SetChannel(kOpenSoundChannel, nullptr);
    m_sndOpen.Play(false);
}

void CGameToolTip::SetTextLines(int32_t nStrref, const CString& strExtra)
{
    m_strText = CString();
    int32_t w0 = 0;
    CString strLine;
    if (FetchLine(nStrref, strLine)) {
        m_strText = strLine;
        m_strText += "\n";
        w0 = TextWidth(strLine, kMeasureWidth);
    }
    m_strText += strExtra;
    const char* pszExtra = strExtra;
    int32_t nWidest = w0;
    if (const char* pBreak = strchr(pszExtra, '\n')) {
        const std::string before(pszExtra, size_t(pBreak - pszExtra));
        nWidest = std::max({w0, TextWidth(before.c_str(), kMeasureWidth), TextWidth(pBreak, kMeasureWidth)});
    } else {
        nWidest = std::max(w0, TextWidth(pszExtra, kMeasureWidth));
    }
    m_nTextWidth = ClampWidth(std::min<int64_t>(GetWrapWidth(), int64_t(nWidest) + kTextPadding));
}

void CGameToolTip::SetPrefixedText(const CString& strPrefix, int32_t nStrref)
{
    m_strText = strPrefix;
    CString strLine;
    if (FetchLine(nStrref, strLine))
        m_strText += strLine;
    const int32_t nWrap = GetWrapWidth();
    m_nTextWidth = ClampWidth(std::min<int64_t>(nWrap, int64_t(TextWidth(m_strText, nWrap)) + kTextPadding));
}

bool CGameToolTip::FrameAdvance()
{
    if (m_nState != kOpening)
        return true;
    m_nLeftFrame = int16_t(m_nLeftFrame + 1 >= m_nLeftFrames ? 0 : m_nLeftFrame + 1);
    m_nRightFrame = int16_t(m_nRightFrame + 1 >= m_nRightFrames ? 0 : m_nRightFrame + 1);
    m_nWidth = ClampWidth(int64_t(m_nWidth) + kOpenStep);
    int32_t nLeft, nRight;
    const int64_t nTarget = int64_t(m_nTextWidth) + GetHalfWidths(nLeft, nRight);
    if (m_nWidth >= nTarget) {
        m_nWidth = ClampWidth(nTarget);
        m_nState = kOpen;
    }
    return true;
}

bool CGameToolTip::GetFrame()
{
    if (m_cResCell.m_pRes == nullptr)
        return false;
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr || pCell->GetSequenceCount() == 0)
        return false;
    if (m_nCurrentSequence >= pCell->GetSequenceCount())
        m_nCurrentSequence = 0;
    const int32_t nCount = pCell->GetSequences()[m_nCurrentSequence].nFrames;
    if (m_nCurrentFrame >= nCount)
        m_nCurrentFrame = int16_t(m_bLooping ? 0 : std::max(nCount - 1, 0));
    if (m_nCurrentFrame < 0)
        m_nCurrentFrame = int16_t(m_bLooping ? std::max(nCount - 1, 0) : 0);
    m_pFrame = pCell->GetFrameEntry(m_nCurrentSequence, uint16_t(m_nCurrentFrame));
    return m_pFrame != nullptr;
}

bool CGameToolTip::PaperFrame(CSize& size, CPoint& ptCenter)
{
    return GetFrameSize(kPaperSequence, 0, size) && GetFrameCenterPoint(kPaperSequence, 0, ptCenter) &&
           size.cx > 0 && size.cy > 0;
}

CPoint CGameToolTip::Place(int32_t x, int32_t y, const CRect& rClip, int32_t nLeftHalf, int32_t nFullWidth,
                           const CSize& paper, const CPoint& ptPaperCenter) const
{
    int64_t nLeft = int64_t(x) - m_nDrawnWidth / 2 - nLeftHalf;
    nLeft = std::max<int64_t>(nLeft, rClip.left);
    nLeft = std::min<int64_t>(nLeft, int64_t(rClip.right) - nFullWidth);
    int64_t nTop = int64_t(y) - ptPaperCenter.y;
    nTop = std::max<int64_t>(nTop, rClip.top);
    nTop = std::min<int64_t>(nTop, int64_t(rClip.bottom) - paper.cy);
    return CPoint(int32_t(std::clamp<int64_t>(nLeft, INT32_MIN / 2, INT32_MAX / 2)),
                  int32_t(std::clamp<int64_t>(nTop, INT32_MIN / 2, INT32_MAX / 2)));
}

void CGameToolTip::GetFrameRect(int32_t x, int32_t y, const CRect& rClip, CRect& rFrame, bool bGrow)
{
    (void)bGrow;
    rFrame = CRect(0, 0, 0, 0);
    m_nDrawnWidth = m_nWidth;
    CSize paper;
    CPoint ptCenter;
    if (!PaperFrame(paper, ptCenter))
        return;
    int32_t nLeftHalf, nRightHalf;
    const int32_t nFullWidth = m_nDrawnWidth + GetHalfWidths(nLeftHalf, nRightHalf);
    const CPoint pt = Place(x, y, rClip, nLeftHalf, nFullWidth, paper, ptCenter);
    CRect r(pt.x, pt.y, pt.x + nFullWidth, pt.y + paper.cy);
    r.left = std::max(r.left, rClip.left), r.top = std::max(r.top, rClip.top);
    r.right = std::min(r.right, rClip.right), r.bottom = std::min(r.bottom, rClip.bottom);
    if (r.right > r.left && r.bottom > r.top)
        rFrame = r;
}

void CGameToolTip::RenderEnd(uint16_t nSequence, int16_t nFrame, int32_t x, int32_t y, const CRect& rClip,
                             uint32_t dwFlags)
{
    CPoint ptCenter;
    if (!GetFrameCenterPoint(nSequence, nFrame, ptCenter))
        return;
    m_nCurrentSequence = nSequence;
    m_nCurrentFrame = nFrame;
    m_pFrame = nullptr;
    CVidCell::Render(x + ptCenter.x, y + ptCenter.y, rClip, nullptr, 0, dwFlags, -1);
}

void CGameToolTip::RenderText(const CRect& rPlaced, int32_t nLeftHalf, int32_t nRightHalf, const CRect& rClip)
{
    if (m_strText.IsEmpty())
        return;
    // A final line break only ends the text: it is not a line of its own.
    std::string text(static_cast<const char*>(m_strText));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    const CRect rText(rPlaced.left + 2 * nLeftHalf, rPlaced.top, rPlaced.right - 2 * nRightHalf, rPlaced.bottom);
    const CRect rCut(std::max(rText.left, rClip.left), std::max(rText.top, rClip.top),
                     std::min(rText.right, rClip.right), std::min(rText.bottom, rClip.bottom));
    if (rCut.right <= rCut.left || rCut.bottom <= rCut.top)
        return;
    const int32_t nWrap = std::max<int32_t>(m_nTextWidth, 1);
    const int32_t nHeight = m_font.GetStringHeight(text.c_str(), nWrap);
    // Measured and drawn without the final line break, the text is
    // centred on the paper whatever its number of lines.
    const int32_t nTop = rText.top + (rText.Height() - nHeight) / 2;
    const int32_t nLeft = rText.left + (rText.Width() - nWrap) / 2;
    m_font.TextOutRect(text.c_str(), nLeft, nTop, nWrap, std::max(nHeight, 1), rCut, kAlignCentre, 0, false);
}

bool CGameToolTip::Render(int32_t x, int32_t y, const CRect& rClip, const void* pWallPolygons, int32_t nPolygons,
                          uint32_t dwFlags, int32_t nAlpha)
{
    (void)pWallPolygons, (void)nPolygons, (void)nAlpha;
    if (g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI())
        return true;
    CSize paper;
    CPoint ptCenter;
    if (!PaperFrame(paper, ptCenter))
        return false;
    int32_t nLeftHalf, nRightHalf;
    const int32_t nFullWidth = m_nDrawnWidth + GetHalfWidths(nLeftHalf, nRightHalf);
    const CPoint pt = Place(x, y, rClip, nLeftHalf, nFullWidth, paper, ptCenter);
    const CRect rPlaced(pt.x, pt.y, pt.x + nFullWidth, pt.y + paper.cy);
    const CRect rCut(std::max(rPlaced.left, rClip.left), std::max(rPlaced.top, rClip.top),
                     std::min(rPlaced.right, rClip.right), std::min(rPlaced.bottom, rClip.bottom));
    const uint16_t nSequence = m_nCurrentSequence;
    const int16_t nFrame = m_nCurrentFrame;
    // The paper between the two ends, then the right end, then the left.
    const CRect rPaper(std::max(rCut.left, pt.x + nLeftHalf), rCut.top,
                       std::min(rCut.right, pt.x + nLeftHalf + m_nDrawnWidth), rCut.bottom);
    if (rPaper.right > rPaper.left && rPaper.bottom > rPaper.top)
        RenderEnd(kPaperSequence, 0, pt.x + nLeftHalf, pt.y, rPaper, dwFlags);
    if (rCut.right > rCut.left && rCut.bottom > rCut.top) {
        RenderEnd(kRightSequence, m_nRightFrame, pt.x + m_nDrawnWidth + nLeftHalf - nRightHalf, pt.y, rCut, dwFlags);
        RenderEnd(kLeftSequence, m_nLeftFrame, pt.x, pt.y, rCut, dwFlags);
    }
    m_nCurrentSequence = nSequence;
    m_nCurrentFrame = nFrame;
    m_pFrame = nullptr;
    RenderText(rPlaced, nLeftHalf, nRightHalf, rClip);
    return true;
}
