#include "ui/UIControlTextDisplay.h"

#include <algorithm>
#include <cstdlib>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "foundation/StringDBCS.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kLayoutWidth = 4096;
// Lines wrapped by one call of the line breaker while the width holds; the
// part after them carries the rest of the text into the next call.
constexpr int32_t kLinesPerCall = 63;
// No width at which a blank breaks the line early.
constexpr int32_t kNoSoftWidth = 0x7FFFFFFF;

bool IsBreakOrBlank(char c)
{
    return c == '\r' || c == '\n' || c == ' ';
}

uint16_t Saturate16(int64_t n)
{
    return uint16_t(std::clamp<int64_t>(n, 0, 0xFFFF));
}

}  // namespace

// ---- Construction ----

CUIControlTextDisplay::CUIControlTextDisplay(CUIPanel* pPanel, const CUIControlRecord& record, bool bOwnsLines)
    : CUIControlBase(pPanel, record, 0)
{
    Init(bOwnsLines);
    m_rgbTextColor = record.U32(30);
    m_rgbNameColor = record.U32(34);
    m_rgbBackground = record.U32(38);
    m_nScrollBarId = record.U32(42);
    LoadFont(m_textFont, m_textFontName, record.ResRefAt(14), m_rgbTextColor, m_rgbBackground,
             m_bTextFontKeepsColors);
    if (record.U8(22) != 0) {
        m_bHasNameFont = 1;
        LoadFont(m_nameFont, m_nameFontName, record.ResRefAt(22), m_rgbNameColor, m_rgbBackground,
                 m_bNameFontKeepsColors);
    }
    RecomputeFontHeight();
}

CUIControlTextDisplay::CUIControlTextDisplay(CUIPanel* pPanel, uint32_t nId, bool bOwnsLines)
    : CUIControlBase(pPanel, nId)
{
    Init(bOwnsLines);
    RecomputeFontHeight();
}

void CUIControlTextDisplay::Init(bool bOwnsLines)
{
    m_nType = kTypeTextArea;
    m_bOwnsLines = bOwnsLines ? 1 : 0;
    if (bOwnsLines)
        m_pLines = new CUITextDisplayLines(10);
    m_nMaxEntries = ValidMaxEntries(g_nStringBufferSize);
    m_strSeparator = "- ";
    EnableToolTipOnHover();
}

CUIControlTextDisplay::~CUIControlTextDisplay()
{
    if (m_bOwnsLines == 0) {
        LeaveLender();
        return;
    }
    // Borrowers are left without a list rather than with a deleted one.
    for (CUIControlTextDisplay* pBorrower : m_borrowers) {
        pBorrower->m_pLender = nullptr;
        pBorrower->m_pLines = nullptr;
        pBorrower->m_posTopLine = nullptr;
        pBorrower->m_posHighlighted = nullptr;
        pBorrower->m_nTopLineIndex = 0;
        pBorrower->m_nEntryCount = 0;
    }
    m_borrowers.clear();
    m_pLines->DeleteAll();
    delete m_pLines;
}

void CUIControlTextDisplay::LeaveLender()
{
    if (m_pLender == nullptr)
        return;
    std::vector<CUIControlTextDisplay*>& v = m_pLender->m_borrowers;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    m_pLender = nullptr;
}

void CUIControlTextDisplay::LoadFont(CVidFont& font, CResRef& name, const CResRef& resRef, uint32_t rgbColor,
                                     uint32_t rgbBackground, uint8_t& bKeeps)
{
    font.SetResRef(resRef);
    name = resRef;
    bKeeps = rgbColor == rgbBackground ? 1 : 0;
    if (bKeeps == 0)
        font.SetColor(rgbColor);
}

void CUIControlTextDisplay::RecomputeFontHeight()
{
    m_textFont.Demand();
    // A display without a font still divides by its font height.
    m_nFontHeight = std::max<int32_t>(m_textFont.GetFontHeight(), 1);
    m_nVisibleLines = m_size.cy / m_nFontHeight;
}

void CUIControlTextDisplay::SetFont(const CResRef& font, uint32_t rgbTextColor, uint32_t rgbBackground)
{
    LoadFont(m_textFont, m_textFontName, font, rgbTextColor, rgbBackground, m_bTextFontKeepsColors);
    RecomputeFontHeight();
}

// ---- Sharing ----

std::vector<CUIControlTextDisplay*> CUIControlTextDisplay::Sharers()
{
    CUIControlTextDisplay* pOwner = m_bOwnsLines != 0 ? this : m_pLender;
    if (pOwner == nullptr)
        return {this};
    std::vector<CUIControlTextDisplay*> all{pOwner};
    all.insert(all.end(), pOwner->m_borrowers.begin(), pOwner->m_borrowers.end());
    return all;
}

void CUIControlTextDisplay::ShareLinesFrom(CUIControlTextDisplay* pOther)
{
    if (pOther == nullptr)
        return;
    ClearHighlight();
    if (pOther != this && pOther->m_pLines != m_pLines) {
        if (m_bOwnsLines != 0)
            return;  // an owner keeps showing its own list, which others may borrow
        LeaveLender();
        m_pLines = pOther->m_pLines;
        m_pLender = pOther->m_bOwnsLines != 0 ? pOther : pOther->m_pLender;
        if (m_pLender != nullptr)
            m_pLender->m_borrowers.push_back(this);
    }
    m_nEntryCount = pOther->m_nEntryCount;
    if (pOther == this || m_pLines == nullptr)
        return;
    if (m_pLines->IsEmpty()) {
        m_posTopLine = nullptr;
    } else if (pOther->m_size.cy <= m_size.cy || pOther->m_posTopLine == nullptr) {
        m_posTopLine = pOther->m_posTopLine != nullptr ? pOther->m_posTopLine : m_pLines->GetHeadPosition();
    } else {
        // The other's last visible line, then up by this display's page.
        POSITION pos = pOther->m_posTopLine;
        for (int32_t i = 0; i < pOther->m_nVisibleLines - 1; i++) {
            POSITION next = pos;
            m_pLines->GetNext(next);
            if (next == nullptr)
                break;
            pos = next;
        }
        const int32_t nUp = std::min(m_nVisibleLines - 1, GetLineCount() - 1);
        for (int32_t i = 0; i < nUp; i++) {
            POSITION prev = pos;
            m_pLines->GetPrev(prev);
            if (prev == nullptr)
                break;
            pos = prev;
        }
        m_posTopLine = pos;
    }
    RecomputeTopIndex();
}

// ---- Adding and removing ----

POSITION CUIControlTextDisplay::DisplayString(const CString& strName, const CString& strText, uint32_t rgbNameColor,
                                              uint32_t rgbTextColor, int32_t nMarker, bool bJump)
{
    if (m_pLines == nullptr)
        return nullptr;
    if (m_nEntryCount >= m_nMaxEntries && !m_pLines->IsEmpty())
        RemoveEntry(m_pLines->GetHeadPosition());
    const int32_t nOld = GetLineCount();
    POSITION entry = nullptr;
    const int32_t nNew = int32_t(AddEntryLines(strName, strText, rgbNameColor, rgbTextColor, nMarker, entry));
    const int32_t nCount = GetLineCount();
    m_nScrollDownRequests = 0;
    if (bJump || nOld == 0) {
        m_posTopLine = entry;
        m_nTopLineIndex = nCount - nNew;
        UpdateScrollBar();
    } else {
        const CUIControlScrollBar* pBar = ScrollBar();
        if ((pBar == nullptr || !pBar->IsDragging()) && nCount - m_nTopLineIndex > m_nVisibleLines) {
            // The last full page before the entry; its lines scroll in.
            m_nTopLineIndex = std::max(0, nOld - m_nVisibleLines);
            UpdateScrollBar();
            MoveTopLineTo(m_nTopLineIndex);
            m_nScrollDownRequests = uint8_t(std::clamp(std::min(m_nVisibleLines, nNew), 0, 255));
        }
    }
    for (CUIControlTextDisplay* pSharer : Sharers()) {
        pSharer->m_nEntryCount = uint16_t(std::min<int32_t>(pSharer->m_nEntryCount + 1, 0xFFFF));
        if (pSharer == this)
            continue;
        // Another display of the list that showed nothing starts at the entry.
        if (pSharer->m_posTopLine == nullptr) {
            pSharer->m_posTopLine = entry;
            pSharer->m_nTopLineIndex = nCount - nNew;
            pSharer->UpdateScrollBar();
        }
        pSharer->InvalidateRect(nullptr);
    }
    m_nPixelOffset = 0;
    m_nScrollUpRequests = 0;
    InvalidateInPanel();
    InvalidateRect(nullptr);
    return entry;
}

uint32_t CUIControlTextDisplay::AddEntryLines(const CString& strName, const CString& strText, uint32_t rgbNameColor,
                                              uint32_t rgbTextColor, int32_t nMarker, POSITION& entryOut)
{
    entryOut = nullptr;
    if (m_pLines == nullptr)
        return 0;
    m_textFont.Demand();
    if (m_bHasNameFont != 0)
        m_nameFont.Demand();
    CString text = strText;
    TrimLeftDBCS(text);
    TrimRightDBCS(text);

    int32_t nIndent = kMargin, nNameWidth = 0;
    CString name = strName;
    if (!name.IsEmpty()) {
        name += m_strSeparator;
        if (m_bNameOnSameLine != 0) {
            nNameWidth = m_nameFont.GetStringWidth(name, kLayoutWidth);
            nIndent += nNameWidth;
        } else {
            text = CString("\n") + text;
        }
    }
    // A drop capital indents the text only until the text is taller.
    const bool bDropCapital = name.GetLength() < 2 && nNameWidth != 0;
    const int32_t nNameHeight = m_bHasNameFont != 0 ? m_nameFont.GetFontHeight() : 0;
    bool bNameInIndent = nNameWidth != 0;
    uint32_t nMade = 0;

    auto makeLine = [&](const CString& strLine) {
        auto* pLine = new CUITextDisplayLine{nMade == 0 ? name : CString(), strLine, nullptr, nMarker, rgbNameColor,
                                             rgbTextColor, 0, Saturate16(nIndent), Saturate16(nMade)};
        POSITION pos = m_pLines->AddTail(pLine);
        if (nMade == 0)
            entryOut = pos;
        pLine->m_posEntry = entryOut;
        nMade++;
        if (nMade >= 2 && bDropCapital && bNameInIndent && int64_t(nMade) * m_nFontHeight > nNameHeight) {
            nIndent -= nNameWidth;
            bNameInIndent = false;
            return true;  // the width changed
        }
        return false;
    };

    if (text.IsEmpty())
        makeLine(CString());
    CString parts[kLinesPerCall + 1];
    while (!text.IsEmpty()) {
        if (m_nHangingIndentLimit != 0 && nMade >= m_nHangingIndentLimit && nIndent != kMargin) {
            nIndent = kMargin;
            bNameInIndent = false;
        }
        // Lines at this width: up to the hanging-indent limit or the line
        // after which the drop capital's indent ends.
        int64_t nRun = kLinesPerCall;
        if (m_nHangingIndentLimit != 0 && nMade < m_nHangingIndentLimit)
            nRun = std::min<int64_t>(nRun, m_nHangingIndentLimit - nMade);
        if (bDropCapital && bNameInIndent) {
            const int64_t nAfter = std::max<int64_t>(int64_t(nNameHeight) / m_nFontHeight + 1, 2);
            nRun = std::min<int64_t>(nRun, std::max<int64_t>(nAfter - nMade, 1));
        }
        const int32_t nWidth = std::max<int32_t>(m_size.cx - nIndent - kMargin, 1);
        const int32_t nParts = int32_t(nRun) + 1;
        const int32_t nUsed =
            std::min(WrapTextToLines(m_textFont, text, nWidth, nParts, parts, false, true, false, kNoSoftWidth), nParts - 1);
        int32_t nAt = 0;
        bool bRewrap = false;
        for (int32_t i = 0; i < nUsed && nAt < text.GetLength() && !bRewrap; i++) {
            const CString& part = parts[i];
            if (part.IsEmpty() && !IsBreakOrBlank(text.GetAt(nAt))) {
                // Not even one character fits: the line keeps one anyway.
                const int32_t nChar =
                    IsDoubleByteText() && IsDBCSLeadByte(uint8_t(text.GetAt(nAt))) && nAt + 1 < text.GetLength() ? 2 : 1;
                makeLine(text.Mid(nAt, nChar));
                nAt += nChar;
                bRewrap = true;
                break;
            }
            bRewrap = makeLine(part);
            nAt += part.GetLength();
            if (nAt < text.GetLength() && IsBreakOrBlank(text.GetAt(nAt)))
                nAt++;
        }
        text = text.Mid(nAt);
    }
    m_pLines->GetAt(entryOut)->m_nEntryLines = nMade;
    return nMade;
}

void CUIControlTextDisplay::RemoveEntry(POSITION entry)
{
    if (entry == nullptr || m_pLines == nullptr)
        return;
    POSITION after = entry;
    while (after != nullptr && m_pLines->GetAt(after)->m_posEntry == entry)
        m_pLines->GetNext(after);
    const std::vector<CUIControlTextDisplay*> sharers = Sharers();
    for (CUIControlTextDisplay* pSharer : sharers) {
        if (pSharer->m_posHighlighted == entry)
            pSharer->m_posHighlighted = nullptr;
        if (pSharer->m_posTopLine != nullptr && m_pLines->GetAt(pSharer->m_posTopLine)->m_posEntry == entry)
            pSharer->m_posTopLine = after;
    }
    for (POSITION pos = entry; pos != after;) {
        POSITION at = pos;
        delete m_pLines->GetNext(pos);
        m_pLines->RemoveAt(at);
    }
    for (CUIControlTextDisplay* pSharer : sharers) {
        if (pSharer->m_nEntryCount > 0)
            pSharer->m_nEntryCount--;
        if (!m_pLines->IsEmpty()) {
            if (pSharer->m_posTopLine == nullptr)
                pSharer->m_posTopLine = m_pLines->GetTailPosition();
            pSharer->RecomputeTopIndex();
        } else {
            pSharer->m_posTopLine = nullptr;
            pSharer->m_nTopLineIndex = 0;
        }
        pSharer->InvalidateInPanel();
        pSharer->InvalidateRect(nullptr);
    }
}

void CUIControlTextDisplay::RemoveAll()
{
    if (m_pLines == nullptr)
        return;
    m_pLines->DeleteAll();
    for (CUIControlTextDisplay* pSharer : Sharers()) {
        pSharer->m_posTopLine = nullptr;
        pSharer->m_nTopLineIndex = 0;
        pSharer->m_posHighlighted = nullptr;
        pSharer->m_nEntryCount = 0;
        pSharer->InvalidateInPanel();
        pSharer->InvalidateRect(nullptr);
    }
}

// ---- Entries ----

void CUIControlTextDisplay::SetEntryColor(POSITION entry, uint32_t rgbColor)
{
    if (KeepsColors(m_textFontName, m_bTextFontKeepsColors) || entry == nullptr || m_pLines == nullptr)
        return;
    if (entry == m_posHighlighted) {
        m_rgbSavedText = rgbColor;
        return;
    }
    for (POSITION pos = entry; pos != nullptr;) {
        CUITextDisplayLine* pLine = m_pLines->GetNext(pos);
        if (pLine->m_posEntry != entry)
            break;
        pLine->m_rgbTextColor = rgbColor;
    }
    InvalidateInPanel();
    InvalidateRect(nullptr);
}

void CUIControlTextDisplay::SetEntryMarker(POSITION entry, int32_t nMarker)
{
    if (entry == nullptr || m_pLines == nullptr)
        return;
    for (POSITION pos = entry; pos != nullptr;) {
        CUITextDisplayLine* pLine = m_pLines->GetNext(pos);
        if (pLine->m_posEntry != entry)
            break;
        pLine->m_nMarker = nMarker;
    }
}

void CUIControlTextDisplay::HighlightEntry(POSITION entry)
{
    if (entry == nullptr || entry == m_posHighlighted || m_pLines == nullptr)
        return;
    ClearHighlight();  // one highlighted entry at most
    for (POSITION pos = entry; pos != nullptr;) {
        CUITextDisplayLine* pLine = m_pLines->GetNext(pos);
        if (pLine->m_posEntry != entry)
            break;
        m_rgbSavedName = pLine->m_rgbNameColor;
        m_rgbSavedText = pLine->m_rgbTextColor;
        pLine->m_rgbNameColor = m_rgbHighlight;
        pLine->m_rgbTextColor = m_rgbHighlight;
    }
    m_posHighlighted = entry;
    InvalidateRect(nullptr);
}

void CUIControlTextDisplay::ClearHighlight()
{
    if (m_posHighlighted == nullptr || m_pLines == nullptr)
        return;
    for (POSITION pos = m_posHighlighted; pos != nullptr;) {
        CUITextDisplayLine* pLine = m_pLines->GetNext(pos);
        if (pLine->m_posEntry != m_posHighlighted)
            break;
        pLine->m_rgbNameColor = m_rgbSavedName;
        pLine->m_rgbTextColor = m_rgbSavedText;
    }
    m_posHighlighted = nullptr;
    InvalidateRect(nullptr);
}

POSITION CUIControlTextDisplay::GetEntryPosition(int32_t n) const
{
    if (m_pLines == nullptr || n < 0)
        return nullptr;
    for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        if (m_pLines->GetNext(pos)->m_posEntry == at && n-- == 0)
            return at;
    }
    return nullptr;
}

bool CUIControlTextDisplay::GetEntryText(int32_t n, CString& strName, CString& strText) const
{
    strName.Empty();
    strText.Empty();
    POSITION pos = GetEntryPosition(n);
    if (pos == nullptr)
        return false;
    const CUITextDisplayLine* pFirst = m_pLines->GetAt(pos);
    strName = pFirst->m_strName.Left(pFirst->m_strName.GetLength() - m_strSeparator.GetLength());
    for (uint32_t i = 0; i < pFirst->m_nEntryLines && pos != nullptr; i++) {
        if (i > 0)
            strText += " ";
        strText += m_pLines->GetNext(pos)->m_strText;
    }
    return true;
}

bool CUIControlTextDisplay::GetEntryTextColor(int32_t n, uint32_t& rgbColor) const
{
    POSITION pos = GetEntryPosition(n);
    rgbColor = pos != nullptr ? m_pLines->GetAt(pos)->m_rgbTextColor : 0xFFFFFF;
    return pos != nullptr;
}

uint32_t CUIControlTextDisplay::GetEntryLineCount(POSITION entry) const
{
    return entry != nullptr && m_pLines != nullptr ? m_pLines->GetAt(entry)->m_nEntryLines : 0;
}

POSITION CUIControlTextDisplay::GetLineEntry(int32_t nIndex) const
{
    POSITION pos = FindLine(nIndex);
    return pos != nullptr ? m_pLines->GetAt(pos)->m_posEntry : nullptr;
}

bool CUIControlTextDisplay::GetLineText(int32_t nIndex, CString& strText) const
{
    POSITION pos = FindLine(nIndex);
    if (pos == nullptr) {
        strText.Empty();
        return false;
    }
    strText = m_pLines->GetAt(pos)->m_strText;
    return true;
}

POSITION CUIControlTextDisplay::FindLine(int32_t nIndex) const
{
    const int32_t nCount = GetLineCount();
    if (nIndex < 0 || nIndex >= nCount)
        return nullptr;
    if (nIndex <= nCount / 2)
        return m_pLines->FindIndex(nIndex);
    POSITION pos = m_pLines->GetTailPosition();
    for (int32_t i = nCount - 1; i > nIndex; i--)
        m_pLines->GetPrev(pos);
    return pos;
}

// ---- View ----

void CUIControlTextDisplay::SetTopLine(POSITION pos)
{
    if (pos == nullptr)
        return;
    m_posTopLine = pos;
    RecomputeTopIndex();
    InvalidateInPanel();
    InvalidateRect(nullptr);
    m_nScrollUpRequests = 0;
    m_nScrollDownRequests = 0;
}

void CUIControlTextDisplay::ScrollToEnd()
{
    if (GetLineCount() > m_nVisibleLines)
        SetTopLine(FindLine(GetLineCount() - m_nVisibleLines));
}

void CUIControlTextDisplay::RecomputeTopIndex()
{
    int32_t nIndex = 0;
    if (m_pLines != nullptr) {
        POSITION pos = m_pLines->GetHeadPosition();
        while (pos != nullptr && pos != m_posTopLine) {
            m_pLines->GetNext(pos);
            nIndex++;
        }
    }
    m_nTopLineIndex = nIndex;
    UpdateScrollBar();
}

void CUIControlTextDisplay::UpdateScrollBar()
{
    CUIControlScrollBar* pBar = ScrollBar();
    if (pBar == nullptr)
        return;
    int64_t nTop = int64_t(m_nTopLineIndex) * m_nFontHeight - m_nPixelOffset;
    int64_t nTotal = int64_t(GetLineCount()) * m_nFontHeight;
    int64_t nPage = int64_t(m_nVisibleLines) * m_nFontHeight;
    // The bar takes 16-bit values: larger totals are scaled down together.
    const int64_t nLargest = std::max({std::llabs(nTop), std::llabs(nTotal), std::llabs(nPage)});
    if (nLargest > 0x7FFF) {
        const int64_t nDivisor = (nLargest + 0x7FFE) / 0x7FFF;
        nTop /= nDivisor, nTotal /= nDivisor, nPage /= nDivisor;
    }
    pBar->UpdateScrollBar(int16_t(nTop), int16_t(nTotal), int16_t(nPage));
}

CUIControlScrollBar* CUIControlTextDisplay::ScrollBar() const
{
    if (m_nScrollBarId == kNoScrollBar || m_pPanel == nullptr)
        return nullptr;
    CUIControlBase* pControl = m_pPanel->GetControl(m_nScrollBarId);
    if (pControl == nullptr || pControl->GetType() != kTypeScrollBar)
        return nullptr;
    return dynamic_cast<CUIControlScrollBar*>(pControl);
}

void CUIControlTextDisplay::InvalidateInPanel()
{
    if (m_pPanel == nullptr)
        return;
    const CRect r = GetScreenRect();
    m_pPanel->InvalidateRect(&r);
}

void CUIControlTextDisplay::MoveTopLineBy(int32_t nLines)
{
    for (; nLines > 0 && m_posTopLine != nullptr; nLines--, m_nTopLineIndex++) {
        POSITION next = m_posTopLine;
        m_pLines->GetNext(next);
        if (next == nullptr)
            break;
        m_posTopLine = next;
    }
    for (; nLines < 0 && m_posTopLine != nullptr; nLines++, m_nTopLineIndex--) {
        POSITION prev = m_posTopLine;
        m_pLines->GetPrev(prev);
        if (prev == nullptr)
            break;
        m_posTopLine = prev;
    }
}

void CUIControlTextDisplay::MoveTopLineTo(int32_t nIndex)
{
    if (m_pLines == nullptr)
        return;
    POSITION pos = FindLine(nIndex);
    m_posTopLine = pos != nullptr ? pos : m_pLines->GetTailPosition();
    m_nTopLineIndex = nIndex;
}

// ---- Scrolling asked by the bar ----

void CUIControlTextDisplay::OnScrollDown()
{
    m_nScrollUpRequests = 0;
    if (m_nTopLineIndex >= GetLineCount() - m_nVisibleLines)
        return;
    if (m_nScrollDownRequests != 0)
        m_bScrollDownContinues = 1;
    else
        m_nScrollDownRequests = 1;
}

void CUIControlTextDisplay::OnScrollUp()
{
    m_nScrollDownRequests = 0;
    const bool bAtFirst = m_posTopLine == nullptr || m_posTopLine == m_pLines->GetHeadPosition();
    if (bAtFirst && m_nPixelOffset == 0)
        return;
    if (m_nScrollUpRequests != 0)
        m_bScrollUpContinues = 1;
    else
        m_nScrollUpRequests = 1;
}

namespace {

// -1 pages by the visible lines - 1: the count is taken as unsigned.
int32_t PageLimit(int32_t nLines, int32_t nVisible)
{
    const uint32_t nLimit = uint32_t(std::max(nVisible - 1, 0));
    return int32_t(std::min(uint32_t(nLines), nLimit));
}

}  // namespace

void CUIControlTextDisplay::ScrollDown(int32_t nLines)
{
    const int32_t nCount = GetLineCount();
    if (nCount > m_nVisibleLines)
        ScrollTo(std::min(m_nTopLineIndex + PageLimit(nLines, m_nVisibleLines), nCount - m_nVisibleLines));
}

void CUIControlTextDisplay::ScrollUp(int32_t nLines)
{
    if (GetLineCount() != 0)
        ScrollTo(std::max(m_nTopLineIndex - PageLimit(nLines, m_nVisibleLines), 0));
}

void CUIControlTextDisplay::ScrollTo(int32_t nTop)
{
    if (nTop != m_nTopLineIndex) {
        MoveTopLineBy(nTop - m_nTopLineIndex);
        InvalidateInPanel();
        InvalidateRect(nullptr);
    }
    UpdateScrollBar();
}

void CUIControlTextDisplay::SetScrollPosition(int32_t nThumbOffset, int32_t nTravel)
{
    const int32_t nRange = GetLineCount() - m_nVisibleLines;
    if (nRange <= 0 || nTravel <= 0)
        return;
    const int64_t nTotal = int64_t(m_nFontHeight) * nRange * std::clamp(nThumbOffset, 0, nTravel) / nTravel;
    const int32_t nTop = int32_t(nTotal / m_nFontHeight);
    const int32_t nOffset = -int32_t(nTotal % m_nFontHeight);
    if (nTop == m_nTopLineIndex && nOffset == m_nPixelOffset)
        return;
    m_nPixelOffset = nOffset;
    MoveTopLineTo(nTop);
    InvalidateRect(nullptr);
}

// ---- Smooth scrolling ----

void CUIControlTextDisplay::SmoothScrollDown()
{
    const int32_t nEnd = GetLineCount() - m_nVisibleLines;
    if (m_nTopLineIndex >= nEnd) {
        m_nScrollDownRequests = 0;
        m_bScrollDownContinues = 0;
        return;
    }
    if (m_nPixelOffset > -m_nFontHeight) {
        m_nPixelOffset -= kScrollStep;
        if (m_nPixelOffset <= -m_nFontHeight) {
            if (m_nScrollDownRequests == 0) {
                m_nPixelOffset = -m_nFontHeight;  // continues only: held until the next step
            } else {
                m_nScrollDownRequests--;
                MoveTopLineBy(1);
                UpdateScrollBar();
                const bool bGoOn = m_bScrollDownContinues != 0 && m_nTopLineIndex < nEnd;
                m_nPixelOffset = bGoOn ? m_nPixelOffset + m_nFontHeight : 0;
            }
        }
    } else {
        m_nPixelOffset = 0;
        MoveTopLineBy(1);
        UpdateScrollBar();
    }
    InvalidateInPanel();
    InvalidateRect(nullptr);
}

void CUIControlTextDisplay::SmoothScrollUp()
{
    const bool bAtFirst = m_posTopLine == nullptr || m_posTopLine == m_pLines->GetHeadPosition();
    if (bAtFirst) {
        if (m_nPixelOffset > 0) {
            m_nScrollUpRequests = 0;
            m_bScrollUpContinues = 0;
            return;
        }
        m_nPixelOffset = std::min(m_nPixelOffset + kScrollStep, 0);
        InvalidateRect(nullptr);
        return;
    }
    if (m_nPixelOffset < 0) {
        m_nPixelOffset += kScrollStep;
        if (m_nPixelOffset >= 0) {
            if (m_nScrollUpRequests > 0)
                m_nScrollUpRequests--;
            if (m_nScrollUpRequests == 0 && m_bScrollUpContinues == 0) {
                m_nPixelOffset = 0;
            } else {
                m_nPixelOffset -= m_nFontHeight;
                MoveTopLineBy(-1);
                UpdateScrollBar();
            }
        }
    } else {
        m_nPixelOffset = -m_nFontHeight;
        MoveTopLineBy(-1);
        UpdateScrollBar();
    }
    InvalidateInPanel();
    InvalidateRect(nullptr);
}

void CUIControlTextDisplay::SmoothScrollStep()
{
    if (m_pLines == nullptr)
        return;
    if (m_nScrollDownRequests != 0 || m_bScrollDownContinues != 0) {
        SmoothScrollDown();
    } else if (m_nScrollUpRequests != 0 || m_bScrollUpContinues != 0) {
        SmoothScrollUp();
    } else if (m_bDragArmed == 0) {
        // Text dragged past either end springs back.
        const bool bAtFirst = m_posTopLine == m_pLines->GetHeadPosition();
        const bool bAtEnd = m_nTopLineIndex == GetLineCount() - m_nVisibleLines;
        if ((m_nPixelOffset > 0 && bAtFirst) || (m_nPixelOffset < 0 && bAtEnd)) {
            m_nPixelOffset -= m_nPixelOffset / 2;
            if (m_nPixelOffset == 1 || m_nPixelOffset == -1)
                m_nPixelOffset = 0;
            InvalidateRect(nullptr);
        }
    }
}

// ---- Pointer ----

int32_t CUIControlTextDisplay::LineAt(const CPoint& pt) const
{
    return (pt.y - m_ptPosition.y - m_nPixelOffset) / m_nFontHeight + m_nTopLineIndex;
}

void CUIControlTextDisplay::DragScroll(int32_t y)
{
    const int32_t nOldTop = m_nTopLineIndex, nOldOffset = m_nPixelOffset;
    const int64_t nFloor = int64_t(m_size.cy) - int64_t(GetLineCount()) * m_nFontHeight;
    m_nPixelOffset = int32_t(std::max<int64_t>(int64_t(m_nPixelOffset) + y - m_nDragLastY, nFloor));
    m_nDragLastY = y;
    if (m_nPixelOffset != nOldOffset)
        InvalidateRect(nullptr);
    while (m_nPixelOffset < -m_nFontHeight && m_nTopLineIndex + m_nVisibleLines < GetLineCount()) {
        m_nPixelOffset += m_nFontHeight;
        MoveTopLineBy(1);
    }
    while (m_nPixelOffset > 0 && m_nTopLineIndex > 0) {
        m_nPixelOffset -= m_nFontHeight;
        MoveTopLineBy(-1);
    }
    if (m_nTopLineIndex != nOldTop || m_nPixelOffset != nOldOffset) {
        UpdateScrollBar();
        m_bDragged = 1;
    }
}

void CUIControlTextDisplay::OnMouseMove(const CPoint& pt)
{
    if (!IsActive())
        return;
    if (CUIControlBase::IsOver(pt)) {
        if (m_pLines == nullptr)
            return;
        const int32_t nLine = LineAt(pt);
        if (nLine < 0 || nLine >= GetLineCount()) {
            ClearHighlight();
            return;
        }
        const CUITextDisplayLine* pLine = m_pLines->GetAt(FindLine(nLine));
        if (pLine->m_nMarker != -1) {
            ClearHighlight();
            HighlightEntry(pLine->m_posEntry);
            return;
        }
    }
    ClearHighlight();
    if (m_bDragArmed != 0)
        DragScroll(pt.y);
    CUIControlScrollBar* pBar = ScrollBar();
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (pBar != nullptr && pManager != nullptr && pManager->GetOwner() != nullptr)
        pManager->GetOwner()->SetWheelTarget(pBar);
}

bool CUIControlTextDisplay::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive())
        return false;
    if (int64_t(GetLineCount()) * m_nFontHeight > m_size.cy && m_posHighlighted == nullptr) {
        m_bDragArmed = 1;
        m_nDragLastY = pt.y;
    }
    m_bDragged = 0;
    if (m_pPanel != nullptr && m_pPanel->GetManager() != nullptr)
        m_pPanel->GetManager()->SetCapture(this, CUIManager::kCaptureLeft);
    return true;
}

void CUIControlTextDisplay::OnLButtonUp(const CPoint& pt)
{
    ClearHighlight();
    m_bDragArmed = 0;
    if (IsActive() && CUIControlBase::IsOver(pt) && m_bDragged == 0)
        OnClickAt(pt);
}

void CUIControlTextDisplay::OnClickAt(const CPoint& pt)
{
    const int32_t nLine = LineAt(pt);
    if (nLine >= 0 && nLine < GetLineCount())
        OnEntryClicked(m_pLines->GetAt(FindLine(nLine))->m_nMarker);
}

// ---- Update and drawing ----

void CUIControlTextDisplay::ActivateToolTip(bool bOver)
{
    CUIControlBase::ActivateToolTip(bOver);
    if (!IsActive())
        return;
    CPoint pt = UIPointerPosition();
    if (m_pPanel != nullptr)
        m_pPanel->ScreenToPanel(pt);
    if (!CUIControlBase::IsOver(pt))
        ClearHighlight();
    SmoothScrollStep();
}

void CUIControlTextDisplay::InvalidateRect(const CRect* pRect)
{
    CUIControlBase::InvalidateRect(pRect);
    if (!IsShown())
        return;
    // Without pointer moves hovering works only while the lines overflow.
    const bool bWants = GetLineCount() > m_nVisibleLines;
    SetWantsMouseMove(bWants);
    if (bWants && m_pPanel != nullptr)
        m_pPanel->SetWantsMouseMove(true);
}

bool CUIControlTextDisplay::NeedRender() const
{
    return IsShown() && m_nRedrawCount >= 1 && m_posTopLine != nullptr;
}

bool CUIControlTextDisplay::KeepsColors(const CResRef& name, uint8_t bKeeps) const
{
    if (bKeeps == 0)
        return false;
    // A replacement font has colours of its own to be given.
    const bool bReplaced = g_pMesoth != nullptr && !g_pMesoth->GetFontName().IsEmpty() && !(name == "STATES2");
    return !bReplaced;
}

void CUIControlTextDisplay::SetFontColor(CVidFont& font, const CResRef& name, uint8_t bKeeps, uint32_t rgbColor)
{
    if (rgbColor != font.m_rgbColor && !KeepsColors(name, bKeeps))
        font.SetColor(rgbColor);
}

void CUIControlTextDisplay::DrawLine(const CUITextDisplayLine& line, int32_t x, int32_t y, int32_t nLineHeight,
                                    int32_t nNameDrop, const CRect& rClip)
{
    if (!line.m_strName.IsEmpty()) {
        SetFontColor(m_nameFont, m_nameFontName, m_bNameFontKeepsColors, line.m_rgbNameColor);
        m_nameFont.TextOut(line.m_strName, x + kMargin, y + nLineHeight + nNameDrop, rClip);
    }
    SetFontColor(m_textFont, m_textFontName, m_bTextFontKeepsColors, line.m_rgbTextColor);
    m_textFont.TextOut(line.m_strText, x + line.m_nIndent, y + m_textFont.GetFontHeight(), rClip);
}

bool CUIControlTextDisplay::Render(bool bForce)
{
    if (!IsShown() || m_posTopLine == nullptr || m_pLines == nullptr || (m_nRedrawCount == 0 && !bForce))
        return false;
    if (m_nRedrawCount > 0)
        m_nRedrawCount--;
    m_textFont.Demand();
    if (m_bHasNameFont != 0)
        m_nameFont.Demand();
    // A line always advances, with or without a font.
    const int32_t nLineHeight = std::max<int32_t>(m_textFont.GetLineHeight(), 1);
    const int32_t nTextHeight = m_textFont.GetFontHeight();
    m_nFontHeight = std::max<int32_t>(nTextHeight, 1);
    const int32_t nNameDrop = (m_bHasNameFont != 0 ? m_nameFont.GetFontHeight() : nTextHeight) - nTextHeight;

    const CRect rControl = GetScreenRect();
    CRect rDraw = rControl;
    if (!rDraw.IntersectWith(m_rClip))
        return false;
    if (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rDraw) == 0)
        return false;
    const int32_t x = rControl.left;
    int32_t y = rControl.top + m_nPixelOffset;

    const CUITextDisplayLine* pTop = m_pLines->GetAt(m_posTopLine);
    if (pTop->m_nLineNumber != 0) {
        // A tall drop capital whose first line scrolled out stays in view.
        const CUITextDisplayLine& first = *m_pLines->GetAt(pTop->m_posEntry);
        if (!first.m_strName.IsEmpty()) {
            const int32_t yFirst = y - m_nFontHeight * pTop->m_nLineNumber;
            SetFontColor(m_nameFont, m_nameFontName, m_bNameFontKeepsColors, first.m_rgbNameColor);
            m_nameFont.TextOut(first.m_strName, x + kMargin, yFirst + nLineHeight + nNameDrop, rDraw);
        }
    }
    for (POSITION pos = m_posTopLine; pos != nullptr && y < rDraw.bottom; y += nLineHeight)
        DrawLine(*m_pLines->GetNext(pos), x, y, nLineHeight, nNameDrop, rDraw);
    return true;
}
