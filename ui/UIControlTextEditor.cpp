#include "ui/UIControlTextEditor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/StringDBCS.h"
#include "ui/UIControlEdit.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr char kHardBreak = '\n';
constexpr char kSoftBreak = '\r';

bool IsLineBreak(char c)
{
    return c == kHardBreak || c == kSoftBreak;
}

bool StartsDoubleByte(const char* p, size_t nLeft)
{
    return nLeft >= 2 && IsDoubleByteText() && IsDBCSLeadByte(static_cast<unsigned char>(*p));
}

// Measures prefixes of one piece of the text being wrapped: the piece is
// the soft break that begins it (when it continues a line) and the bytes
// s[nPos, nEnd).
class CWrapPiece {
public:
    CWrapPiece(CVidFont& font, const std::string& s, size_t nPos, size_t nEnd, bool bLead)
        : m_font(font), m_s(s), m_nPos(nPos), m_nLength(nEnd - nPos + (bLead ? 1 : 0)), m_bLead(bLead) {}

    size_t Length() const { return m_nLength; }
    char At(size_t n) const { return m_bLead ? (n == 0 ? kSoftBreak : m_s[m_nPos + n - 1]) : m_s[m_nPos + n]; }
    size_t TextIndex(size_t n) const { return m_nPos + n - (m_bLead ? 1 : 0); }
    // The width of the first n bytes.
    int32_t Width(size_t n) const
    {
        std::string piece;
        if (m_bLead && n > 0)
            piece.push_back(kSoftBreak);
        piece.append(m_s, m_nPos, n - ((m_bLead && n > 0) ? 1 : 0));
        return m_font.GetStringWidth(piece.c_str(), 4096);
    }
    // The bytes of the character at n.
    size_t CharBytes(size_t n) const
    {
        if (m_bLead && n == 0)
            return 1;
        const size_t i = TextIndex(n);
        return StartsDoubleByte(m_s.data() + i, m_s.size() - i) ? 2 : 1;
    }
    // True when byte n lies inside a double-byte character.
    bool Splits(size_t n) const
    {
        if (!IsDoubleByteText())
            return false;
        size_t j = 0;
        while (j < n)
            j += CharBytes(j);
        return j != n;
    }

private:
    CVidFont& m_font;
    const std::string& m_s;
    size_t m_nPos;
    size_t m_nLength;
    bool m_bLead;
};

// Where a wrapped line of the piece ends: the index of the character after
// which the soft break goes, or -1 when the whole piece fits. The line
// keeps the last blank whose start fits (not the one at index 0), else
// every character that fits and the first that does not. Widths grow with
// the prefix, so the largest fitting prefix is searched for instead of
// shortening the piece a byte at a time.
int64_t FitWrappedLine(const CWrapPiece& piece, int32_t nWrapWidth)
{
    const size_t nLength = piece.Length();
    if (nWrapWidth <= 0) {
        // Nothing fits: one character a line, after the soft break.
        const size_t nFirst = nLength > 0 && piece.At(0) == kSoftBreak ? 1 : 0;
        if (nLength <= nFirst || nLength - nFirst <= piece.CharBytes(nFirst))
            return -1;
        return int64_t(nFirst);
    }
    size_t nLow = 0, nHigh = 0;
    for (size_t k = 32;; k *= 2) {
        if (k >= nLength) {
            if (piece.Width(nLength) < nWrapWidth)
                return -1;
            nHigh = nLength;
            break;
        }
        if (piece.Width(k) >= nWrapWidth) {
            nHigh = k;
            break;
        }
        nLow = k;
    }
    while (nHigh - nLow > 1) {
        const size_t nMid = nLow + (nHigh - nLow) / 2;
        (piece.Width(nMid) < nWrapWidth ? nLow : nHigh) = nMid;
    }
    size_t nFit = nLow;
    if (nFit > 0 && piece.Splits(nFit))
        nFit--;
    for (size_t b = nFit; b > 0; b--)
        if (piece.At(b) == ' ')
            return int64_t(b);
    return int64_t(nFit);
}

}  // namespace

// ---- Construction and the text model ----

CUIControlTextEditor::CUIControlTextEditor(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlBase(pPanel, record, 1), m_ptTextOffset(int16_t(record.U16(50)), int16_t(record.U16(52))),
      m_nInputMode(record.U16(104)), m_strText(record.TextAt(68, 32))
{
    m_font.SetResRef(record.ResRefAt(58));
    m_font.SetColor(kTextColor);
    m_caretCell.m_cResCell.SetResRef(record.ResRefAt(38));
    m_caretCell.SequenceSet(record.U16(46));
    m_caretCell.FrameSet(record.U16(48));
    SetWantsMouseMove(true);
    if (pPanel != nullptr)
        pPanel->SetWantsMouseMove(true);
    m_size = CSize(m_size.cx - m_ptTextOffset.x, m_size.cy - m_ptTextOffset.y);
}

CUIControlTextEditor::~CUIControlTextEditor()
{
    m_caretCell.m_cResCell.SetResRef(CResRef());
}

int32_t CUIControlTextEditor::GetVisibleLines()
{
    if (m_bVisibleLinesStale != 0) {
        const int32_t nFontHeight = m_font.GetFontHeight();
        if (nFontHeight > 0) {
            m_nVisibleLines = int16_t(std::max(0, (m_size.cy - m_ptTextOffset.y) / nFontHeight));
            m_bVisibleLinesStale = 0;
        }
    }
    return m_nVisibleLines;
}

int32_t CUIControlTextEditor::SelectionStart() const
{
    return std::clamp(std::min(m_nSelectionAnchor, m_nSelectionEnd), 0, m_strText.GetLength());
}

int32_t CUIControlTextEditor::SelectionStop() const
{
    return std::clamp(std::max(m_nSelectionAnchor, m_nSelectionEnd), 0, m_strText.GetLength());
}

void CUIControlTextEditor::RemoveSelection()
{
    const int32_t nStart = SelectionStart();
    m_strText.Delete(nStart, SelectionStop() - nStart);
    m_nCursor = nStart;
    ClearSelection();
}

void CUIControlTextEditor::InsertAt(int32_t nAt, const char* pszText, int32_t nBytes)
{
    nAt = std::clamp(nAt, 0, m_strText.GetLength());
    m_strText = m_strText.Left(nAt) + CString(pszText, nBytes) + m_strText.Mid(nAt);
}

int32_t CUIControlTextEditor::LineStart(int32_t nPos) const
{
    for (int32_t i = std::min(nPos, m_strText.GetLength()) - 1; i >= 0; i--)
        if (IsLineBreak(m_strText.GetAt(i)))
            return i + 1;
    return 0;
}

int32_t CUIControlTextEditor::NextBreak(int32_t nPos) const
{
    const int32_t nLength = m_strText.GetLength();
    for (int32_t i = std::max(nPos, 0); i < nLength; i++)
        if (IsLineBreak(m_strText.GetAt(i)))
            return i;
    return nLength;
}

int32_t CUIControlTextEditor::LineOf(int32_t nPos) const
{
    const int32_t nLength = m_strText.GetLength();
    int32_t nStart = 0, nLine = 0;
    for (;;) {
        const int32_t nEnd = NextBreak(nStart);
        if (nPos <= nEnd || nEnd >= nLength)
            return nLine;
        nStart = nEnd + 1;
        nLine++;
    }
}

int32_t CUIControlTextEditor::StartOfLine(int32_t nLine) const
{
    int32_t nPos = 0;
    for (int32_t k = 0; k < nLine; k++) {
        const int32_t nEnd = NextBreak(nPos);
        if (nEnd >= m_strText.GetLength())
            return m_strText.GetLength();
        nPos = nEnd + 1;
    }
    return nPos;
}

int32_t CUIControlTextEditor::Width(int32_t nFrom, int32_t nBytes)
{
    return nBytes <= 0 ? 0 : m_font.GetStringWidth(m_strText.Mid(nFrom, nBytes), 4096);
}

CString CUIControlTextEditor::GetText() const
{
    CString strText = m_strText;
    strText.Replace("\r", "");
    return strText;
}

void CUIControlTextEditor::SetColors(uint32_t nTextColor, uint32_t nSecondColor)
{
    m_nTextColor = nTextColor;
    m_nSecondColor = nSecondColor;
    m_font.SetColor(nTextColor);
}

void CUIControlTextEditor::SetText(const CString& strText)
{
    m_strSaved = strText;
    if (strText != m_strText) {
        m_strText = strText;
        m_nCursor = 0;
        if (!strText.IsEmpty())
            WrapText();
    }
    InvalidateRect(nullptr);
}

void CUIControlTextEditor::ClearText()
{
    m_strText.Empty();
    m_nCursor = 0;
    InvalidateRect(nullptr);
}

// ---- Wrapping ----

int32_t CUIControlTextEditor::WrapText()
{
    GetVisibleLines();
    m_font.Demand();
    const int32_t nWrapWidth = GetWrapWidth();
    // The text without its soft breaks, the cursor following.
    std::string s;
    s.reserve(size_t(m_strText.GetLength()));
    int64_t nCursor = m_nCursor;
    for (int32_t i = 0; i < m_strText.GetLength(); i++) {
        const char c = m_strText.GetAt(i);
        if (c != kSoftBreak)
            s.push_back(c);
        else if (i < m_nCursor)
            nCursor--;
    }
    // The wrapped text so far; the rest of s follows it. A piece that
    // continues a line starts with the soft break last written.
    std::string out;
    out.reserve(s.size() + s.size() / 16 + 16);
    size_t i = 0;
    bool bLead = false;
    int32_t nLines = 0;
    while (bLead || i < s.size()) {
        size_t nEnd = s.find(kHardBreak, i);
        if (nEnd == std::string::npos)
            nEnd = s.size();
        const CWrapPiece piece(m_font, s, i, nEnd, bLead);
        const int64_t n = FitWrappedLine(piece, nWrapWidth);
        nLines = nLines < INT32_MAX ? nLines + 1 : nLines;
        if (n < 0) {
            out.append(s, i, nEnd - i);
            if (nEnd < s.size())
                out.push_back(kHardBreak);
            i = std::min(nEnd + 1, s.size());
            bLead = false;
            continue;
        }
        // The line keeps the character at n whole; the break follows it.
        const size_t nKept = size_t(n) + piece.CharBytes(size_t(n)) - (bLead ? 1 : 0);
        out.append(s, i, nKept);
        if (int64_t(out.size()) < nCursor)
            nCursor++;
        out.push_back(kSoftBreak);
        i += nKept;
        bLead = true;
    }
    if (!out.empty() && out.back() == kHardBreak)
        nLines = nLines < INT32_MAX ? nLines + 1 : nLines;
    m_strText = CString(out.data(), int(out.size()));
    m_nLineCount = nLines;
    m_nCursor = int32_t(std::min<int64_t>(nCursor, INT32_MAX));
    EnsureCursorVisible();
    m_nCursor = std::min(m_nCursor, m_strText.GetLength());
    return m_nLineCount;
}

int32_t CUIControlTextEditor::Rewrap(int32_t nKind)
{
    if (nKind == kRewrapReflow && !IsDoubleByteText()) {
        Reflow();
        return m_nLineCount;
    }
    return WrapText();
}

void CUIControlTextEditor::Reflow()
{
    const int32_t nWrapWidth = GetWrapWidth();
    const int32_t nLength = m_strText.GetLength();
    const int32_t nCursor = std::clamp(m_nCursor, 0, nLength);
    int32_t nP = LineStart(nCursor), nQ = 0;
    if (nP == 0)
        nP = NextBreak(0);
    else
        nQ = LineStart(nP - 1);
    for (;;) {
        // The first word of the line at P.
        int32_t nR = 0;
        while (nP + nR < m_strText.GetLength() && m_strText.GetAt(nP + nR) != ' ' && !IsLineBreak(m_strText.GetAt(nP + nR)))
            nR++;
        if (nR == 0) {
            WrapText();
            return;
        }
        if (nP > 0 && m_strText.GetAt(nP - 1) == kSoftBreak) {
            // Only a word followed by a blank and more of its line moves
            // alone; the other shapes are left to a full re-wrap.
            const int32_t nAfter = nP + nR;
            if (nAfter + 1 >= m_strText.GetLength() || m_strText.GetAt(nAfter) != ' ' ||
                IsLineBreak(m_strText.GetAt(nAfter + 1))) {
                if (Width(nQ, nAfter - nQ + 1) <= nWrapWidth) {
                    WrapText();
                    return;
                }
            } else if (Width(nQ, nAfter - nQ + 1) <= nWrapWidth) {
                // The soft break before P moves behind the word and its blank.
                m_strText.Delete(nP - 1, 1);
                m_strText = m_strText.Left(nAfter) + CString(kSoftBreak) + m_strText.Mid(nAfter);
                if (m_nCursor > nP - 1 && m_nCursor <= nAfter)
                    m_nCursor--;
                nP = nAfter + 1;
                continue;
            }
        }
        // The word does not move: try the next line onto this one.
        nQ = nP;
        const int32_t nBreak = NextBreak(nQ);
        if (nBreak >= m_strText.GetLength() || m_strText.GetAt(nBreak) == kHardBreak)
            break;
        nP = nBreak + 1;
        nR = 0;
        while (nP + nR < m_strText.GetLength() && m_strText.GetAt(nP + nR) != ' ' && !IsLineBreak(m_strText.GetAt(nP + nR)))
            nR++;
        if (Width(nQ, std::min(nP + nR, m_strText.GetLength() - 1) - nQ + 1) > nWrapWidth)
            break;
    }
    EnsureCursorVisible();
}

void CUIControlTextEditor::EnsureCursorVisible()
{
    const int32_t nVisible = GetVisibleLines();
    if (m_nLineCount <= nVisible) {
        m_nFirstVisibleLine = 0;
        return;
    }
    if (m_nCursor <= 0)
        m_nFirstVisibleLine = 0;
    if (m_nCursor >= m_strText.GetLength()) {
        m_nFirstVisibleLine = m_nLineCount - nVisible;
        return;
    }
    const int32_t nLine = LineOf(m_nCursor);
    if (m_nFirstVisibleLine < nLine && nLine < m_nFirstVisibleLine + nVisible) {
        if (m_nLineCount - m_nFirstVisibleLine < nVisible)
            m_nFirstVisibleLine = m_nLineCount - nVisible;
        return;
    }
    if (nLine >= m_nFirstVisibleLine + nVisible)
        m_nFirstVisibleLine = std::max(0, nLine - nVisible + 1);
    else
        m_nFirstVisibleLine = nLine;
}

// ---- Pointer ----

int32_t CUIControlTextEditor::PositionAt(CPoint pt, bool& bPastEnd)
{
    m_font.Demand();
    const int32_t nFontHeight = std::max(1, m_font.GetFontHeight());
    const int32_t x = std::max(pt.x, 1);
    const int32_t nRow = std::min(std::max(pt.y, 0) / nFontHeight, GetVisibleLines());
    int32_t nTarget = nRow + m_nFirstVisibleLine;
    bPastEnd = nTarget >= m_nLineCount;
    if (bPastEnd)
        nTarget = m_nLineCount;
    const int32_t nLength = m_strText.GetLength();
    int32_t nPos = 0;
    for (int32_t k = 0; k < nTarget && nPos < nLength; k++)
        nPos = std::min(NextBreak(nPos) + 1, nLength);
    if (nPos >= nLength)
        return nLength;
    const int32_t nEnd = NextBreak(nPos);
    if (x > Width(nPos, nEnd - nPos))
        return nEnd;
    for (int32_t i = nPos; i < nEnd;) {
        const int32_t nBytes = UICharacterBytes(m_strText, i);
        if (Width(nPos, i + nBytes - nPos) >= x)
            return i;
        i += nBytes;
    }
    return nEnd;
}

void CUIControlTextEditor::ReleaseIfCaptured()
{
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (pManager != nullptr && pManager->GetCapture() == this)
        pManager->ReleaseCapture();
}

bool CUIControlTextEditor::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive())
        return false;
    const CPoint q(pt.x - m_ptPosition.x - m_ptTextOffset.x, pt.y - m_ptPosition.y - m_ptTextOffset.y);
    if (q.x >= 0 && q.y >= 0 && q.x < m_size.cx && q.y < m_size.cy) {
        if (m_pPanel != nullptr && m_pPanel->GetManager() != nullptr)
            m_pPanel->GetManager()->SetCapture(this, CUIManager::kCaptureLeft);
        bool bPastEnd = false;
        m_nCursor = PositionAt(q, bPastEnd);
        m_nSelectionEnd = m_nCursor;
        if (!UIOwnerShift(*this))
            m_nSelectionAnchor = m_nCursor;
        m_bSelecting = 1;
        if (!bPastEnd)
            InvalidateRect(nullptr);
    } else if (m_bEditing != 0) {
        ReleaseIfCaptured();
        ClearSelection();
    }
    return true;
}

void CUIControlTextEditor::OnMouseMove(const CPoint& pt)
{
    if (m_bSelecting == 0)
        return;
    CPoint q(pt.x - m_ptPosition.x - m_ptTextOffset.x, pt.y - m_ptPosition.y - m_ptTextOffset.y);
    q.x = std::clamp<int32_t>(q.x, 1, std::max<int32_t>(1, m_size.cx));
    if (q.y < 0) {
        if (m_nFirstVisibleLine > 0) {
            m_nFirstVisibleLine--;
            EnsureCursorVisible();
        }
        q.y = 0;
    }
    if (q.y > m_size.cy) {
        if (m_nFirstVisibleLine + GetVisibleLines() < m_nLineCount) {
            m_nFirstVisibleLine++;
            EnsureCursorVisible();
        }
        q.y = m_size.cy - 1;
    }
    bool bPastEnd = false;
    m_nCursor = m_nSelectionEnd = PositionAt(q, bPastEnd);
    if (!bPastEnd)
        InvalidateRect(nullptr);
}

void CUIControlTextEditor::OnLButtonUp(const CPoint& pt)
{
    (void)pt;
    m_bSelecting = 0;
    if (m_pPanel != nullptr && m_pPanel->GetManager() != nullptr)
        m_pPanel->GetManager()->SetCapture(this, CUIManager::kCaptureKeyboard);
    if (m_nSelectionEnd == m_nSelectionAnchor) {
        m_nCursor = m_nSelectionEnd;
        m_nSelectionEnd = -1;
    }
    InvalidateRect(nullptr);
}

bool CUIControlTextEditor::OnRButtonDown(const CPoint& pt)
{
    if (!IsActive())
        return false;
    const CPoint q(pt.x - m_ptPosition.x - m_ptTextOffset.x, pt.y - m_ptPosition.y - m_ptTextOffset.y);
    const bool bInside = q.x >= 0 && q.y >= 0 && q.x < m_size.cx && q.y < m_size.cy;
    if (!bInside && m_bEditing != 0)
        ReleaseIfCaptured();
    return true;
}

// ---- Capture and text ----

void CUIControlTextEditor::OnGetCapture()
{
    m_bEditing = 1;
    m_strSaved = m_strText;
    InvalidateRect(nullptr);
    UIStartTextEntry(*this, m_nInputMode);
}

void CUIControlTextEditor::OnLoseCapture()
{
    m_bEditing = 0;
    InvalidateRect(nullptr);
    UIStopTextEntry(*this);
}

void CUIControlTextEditor::OnTextInput(const char* pszText)
{
    if (pszText == nullptr)
        return;
    const auto nBytes = int32_t(strnlen(pszText, INT32_MAX / 2));
    const int32_t nCursor = std::clamp(m_nCursor, 0, m_strText.GetLength());
    InsertAt(nCursor, pszText, nBytes);
    m_nCursor = nCursor + nBytes;
    WrapText();
    InvalidateRect(nullptr);
}

// ---- Keys ----

void CUIControlTextEditor::BeginExtend(bool bShift)
{
    if (bShift && m_nSelectionAnchor == -1)
        m_nSelectionAnchor = m_nCursor;
}

void CUIControlTextEditor::EndExtend(bool bShift)
{
    if (bShift)
        m_nSelectionEnd = m_nCursor;
    else
        ClearSelection();
}

int32_t CUIControlTextEditor::ColumnOnLine(int32_t nLine, int32_t x)
{
    const int32_t nStart = StartOfLine(nLine);
    const int32_t nEnd = NextBreak(nStart);
    if (Width(nStart, nEnd - nStart) <= x)
        return nEnd;
    int32_t k = nEnd;
    while (k > nStart) {
        k -= (k - nStart >= 2 && IsDoubleByteText() && IsDBCSTrailByte(m_strText, k - 1)) ? 2 : 1;
        if (Width(nStart, k - nStart) <= x)
            return k;
    }
    return nStart;
}

void CUIControlTextEditor::MoveLines(int32_t nLines)
{
    const int32_t nStart = LineStart(m_nCursor);
    const int32_t x = Width(nStart, m_nCursor - nStart);
    m_nCursor = ColumnOnLine(std::max(0, LineOf(m_nCursor) + nLines), x);
}

bool CUIControlTextEditor::OnBackspace()
{
    if (HasSelection()) {
        RemoveSelection();
        WrapText();
        return true;
    }
    if (m_nCursor <= 0)
        return false;
    const int32_t n = (m_nCursor >= 2 && IsDoubleByteText() && IsDBCSTrailByte(m_strText, m_nCursor - 1)) ? 2 : 1;
    m_nCursor -= n;
    const char c = m_strText.GetAt(m_nCursor);
    if (m_nCursor + n == m_strText.GetLength() && !IsLineBreak(c)) {
        m_strText.Delete(m_nCursor, n);
    } else if (c == kSoftBreak) {
        int32_t nBefore = 0;
        if (m_nCursor > 0)
            nBefore = (m_nCursor >= 2 && IsDoubleByteText() && IsDBCSTrailByte(m_strText, m_nCursor - 1)) ? 2 : 1;
        m_strText.Delete(m_nCursor - nBefore, 1 + nBefore);
        m_nCursor -= nBefore;
        WrapText();
    } else {
        m_strText.Delete(m_nCursor, n);
        Rewrap(kRewrapReflow);
    }
    return true;
}

bool CUIControlTextEditor::OnDelete(bool bShift)
{
    if (bShift) {
        if (HasSelection()) {
            const int32_t nStart = SelectionStart();
            SDL_SetClipboardText(m_strText.Mid(nStart, SelectionStop() - nStart));
            RemoveSelection();
        } else {
            SDL_SetClipboardText(m_strText);
            m_strText.Empty();
            m_nCursor = 0;
        }
        WrapText();
        return true;
    }
    if (HasSelection()) {
        RemoveSelection();
        WrapText();
        return true;
    }
    if (m_nCursor >= m_strText.GetLength())
        return false;
    if (m_strText.GetAt(m_nCursor) == kSoftBreak) {
        const int32_t nAfter = m_nCursor + 1 < m_strText.GetLength() ? UICharacterBytes(m_strText, m_nCursor + 1) : 0;
        m_strText.Delete(m_nCursor, 1 + nAfter);
        WrapText();
    } else {
        m_strText.Delete(m_nCursor, UICharacterBytes(m_strText, m_nCursor));
        Rewrap(kRewrapReflow);
    }
    return true;
}

bool CUIControlTextEditor::OnMoveKey(int32_t nKeyCode, bool bShift)
{
    const int32_t nLength = m_strText.GetLength();
    const int32_t nVisible = GetVisibleLines();
    const int32_t nLine = LineOf(m_nCursor);
    switch (nKeyCode) {
    case SDLK_HOME:
        BeginExtend(bShift);
        m_nCursor = LineStart(m_nCursor);
        break;
    case SDLK_END:
        BeginExtend(bShift);
        m_nCursor = NextBreak(m_nCursor);
        break;
    case SDLK_RIGHT:
        if (m_nCursor >= nLength)
            return false;
        BeginExtend(bShift);
        if (UICharacterBytes(m_strText, m_nCursor) == 2) {
            m_nCursor += 2;
        } else {
            m_nCursor++;
            while (m_nCursor < nLength && m_strText.GetAt(m_nCursor) == kSoftBreak)
                m_nCursor++;
        }
        break;
    case SDLK_LEFT:
        if (m_nCursor <= 0)
            return false;
        BeginExtend(bShift);
        m_nCursor--;
        if (IsDoubleByteText() && IsDBCSTrailByte(m_strText, m_nCursor)) {
            m_nCursor--;
        } else {
            while (m_nCursor > 0 && m_strText.GetAt(m_nCursor) == kSoftBreak)
                m_nCursor--;
        }
        break;
    case SDLK_DOWN:
        if (m_nCursor >= nLength || nLine >= m_nLineCount - 1)
            return false;
        BeginExtend(bShift);
        MoveLines(1);
        break;
    case SDLK_UP:
        if (nLine == 0)
            return false;
        BeginExtend(bShift);
        MoveLines(-1);
        break;
    case SDLK_PAGEDOWN:
        if (m_nFirstVisibleLine + nVisible >= m_nLineCount || m_nLineCount - 1 - nLine < nVisible)
            return false;
        m_nFirstVisibleLine += nVisible;
        BeginExtend(bShift);
        MoveLines(nVisible);
        break;
    case SDLK_PAGEUP:
        if (m_nFirstVisibleLine == 0 || nLine == 0 || nLine < nVisible)
            return false;
        m_nFirstVisibleLine = std::max(0, m_nFirstVisibleLine - nVisible);
        BeginExtend(bShift);
        MoveLines(-nVisible);
        break;
    default:
        return true;
    }
    EndExtend(bShift);
    EnsureCursorVisible();
    return true;
}

bool CUIControlTextEditor::OnPlainKey(int32_t nKeyCode, bool bShift)
{
    switch (nKeyCode) {
    case SDLK_INSERT:
        if (bShift) {
            char* pszClip = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
            if (pszClip != nullptr && *pszClip != '\0') {
                if (HasSelection())
                    RemoveSelection();
                InsertAt(m_nCursor, pszClip, int32_t(strnlen(pszClip, INT32_MAX / 2)));
            }
            SDL_free(pszClip);
            ClearSelection();
            WrapText();
        }
        return true;
    case SDLK_BACKSPACE:
        return OnBackspace();
    case SDLK_RETURN:
        if (HasSelection())
            RemoveSelection();
        InsertAt(m_nCursor, "\n", 1);
        m_nCursor = std::clamp(m_nCursor, 0, m_strText.GetLength() - 1) + 1;
        WrapText();
        return true;
    case SDLK_ESCAPE:
        ClearSelection();
        m_strText = m_strSaved;
        WrapText();
        ReleaseIfCaptured();
        return true;
    case SDLK_DELETE:
        return OnDelete(bShift);
    default:
        return OnMoveKey(nKeyCode, bShift);
    }
}

bool CUIControlTextEditor::OnCtrlKey(int32_t nKeyCode)
{
    if (UIOwnerShift(*this))
        return false;
    if (nKeyCode == SDLK_c || nKeyCode == SDLK_INSERT) {
        if (HasSelection()) {
            const int32_t nStart = SelectionStart();
            SDL_SetClipboardText(m_strText.Mid(nStart, SelectionStop() - nStart));
        }
        return true;
    }
    if (nKeyCode != SDLK_v)
        return false;
    char* pszClip = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
    if (pszClip != nullptr && *pszClip != '\0') {
        const int32_t nBytes = int32_t(strnlen(pszClip, INT32_MAX / 2));
        const int32_t nCursor = std::clamp(m_nCursor, 0, m_strText.GetLength());
        InsertAt(nCursor, pszClip, nBytes);
        m_nCursor = int32_t(std::min<int64_t>(int64_t(nCursor) + nBytes, INT32_MAX));
    }
    SDL_free(pszClip);
    if (m_strText.GetLength() > kMaxPaste)
        m_strText = m_strText.Left(kMaxPaste);
    m_nCursor = std::min(m_nCursor, kMaxPaste);
    WrapText();
    return true;
}

void CUIControlTextEditor::OnKeyDown(int32_t nKeyCode)
{
    m_nCursor = std::clamp(m_nCursor, 0, m_strText.GetLength());
    const bool bRedraw = UIOwnerCtrl(*this) ? OnCtrlKey(nKeyCode) : OnPlainKey(nKeyCode, UIOwnerShift(*this));
    if (bRedraw)
        InvalidateRect(nullptr);
}

// ---- Drawing ----

bool CUIControlTextEditor::Render(bool bForce)
{
    if (!IsShown() || (m_nRedrawCount == 0 && !bForce))
        return false;
    GetVisibleLines();
    if (m_nRedrawCount > 0)
        m_nRedrawCount--;
    // Drawn from the first visible line, so that the view agrees with the
    // cursor, the pointer and the scroll bar; the font breaks lines at LF.
    const int32_t nStart = StartOfLine(m_nFirstVisibleLine);
    CString strShown = m_strText.Mid(nStart);
    strShown.Replace(kSoftBreak, kHardBreak);
    const char* psz = strShown;
    const int32_t nCursor = m_nCursor < nStart ? -1 : UICaretEntry(m_font, psz, m_nCursor - nStart);
    int32_t nSelStart = -1, nSelEnd = -1;
    if (HasSelection() && SelectionStop() > std::max(SelectionStart(), nStart)) {
        nSelStart = UICaretEntry(m_font, psz, std::max(SelectionStart(), nStart) - nStart) + 1;
        nSelEnd = UICaretEntry(m_font, psz, SelectionStop() - nStart);
    }
    CPoint s(m_ptPosition.x + m_ptTextOffset.x, m_ptPosition.y + m_ptTextOffset.y);
    if (m_pPanel != nullptr)
        s = CPoint(s.x + m_pPanel->GetPosition().x, s.y + m_pPanel->GetPosition().y);
    m_font.TextOutEdit(psz, s.x, s.y, m_size.cx, m_size.cy, m_rClip, 0, 0, nCursor, nSelStart, nSelEnd);
    return true;
}

// ---- The scrolled editor ----

CUIControlTextEditorScrolled::CUIControlTextEditorScrolled(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlTextEditor(pPanel, record), m_nScrollBarId(record.U16(54))
{
}

CUIControlTextEditorScrolled::~CUIControlTextEditorScrolled() = default;

void CUIControlTextEditorScrolled::EnsureCursorVisible()
{
    CUIControlTextEditor::EnsureCursorVisible();
    UpdateLinkedScrollBar();
}

void CUIControlTextEditorScrolled::Scrolled()
{
    UpdateLinkedScrollBar();
    InvalidateRect(nullptr);
}

void CUIControlTextEditorScrolled::ScrollLineDown()
{
    m_nFirstVisibleLine = std::max(0, std::min(m_nFirstVisibleLine + 1, m_nLineCount - GetVisibleLines()));
    Scrolled();
}

void CUIControlTextEditorScrolled::ScrollLineUp()
{
    m_nFirstVisibleLine = std::max(0, m_nFirstVisibleLine - 1);
    Scrolled();
}

void CUIControlTextEditorScrolled::ScrollPageDown(int32_t nCount)
{
    const int32_t nVisible = GetVisibleLines();
    if (m_nLineCount >= nVisible)
        m_nFirstVisibleLine =
            std::max(0, std::min(m_nFirstVisibleLine + std::min(nCount & 0x7FFF, nVisible), m_nLineCount - nVisible));
    else
        m_nFirstVisibleLine = 0;
    Scrolled();
}

void CUIControlTextEditorScrolled::ScrollPageUp(int32_t nCount)
{
    m_nFirstVisibleLine = std::max(0, m_nFirstVisibleLine - std::min(nCount & 0x7FFF, GetVisibleLines()));
    Scrolled();
}

void CUIControlTextEditorScrolled::ScrollToThumb(int16_t nPosition, int16_t nRange)
{
    const int32_t nVisible = GetVisibleLines();
    if (m_nLineCount < nVisible || nRange == 0)
        return;
    const double fLine = double(nPosition) / double(nRange) * double(m_nLineCount - nVisible);
    if (!(fLine >= 0) || fLine > double(m_nLineCount - nVisible))
        return;
    const auto nLine = int32_t(fLine);
    if (nLine == m_nFirstVisibleLine)
        return;
    m_nFirstVisibleLine = nLine;
    Scrolled();
}

void CUIControlTextEditorScrolled::UpdateLinkedScrollBar()
{
    auto* pBar = m_pPanel != nullptr ? dynamic_cast<CUIControlScrollBar*>(m_pPanel->GetControl(m_nScrollBarId))
                                     : nullptr;
    if (pBar == nullptr)
        return;
    const auto Clamp16 = [](int32_t n) { return int16_t(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX)); };
    pBar->UpdateScrollBar(int16_t(m_nFirstVisibleLine & 0xFFFF), Clamp16(m_nLineCount), Clamp16(GetVisibleLines()));
}

// ---- The editor's scroll bar ----

CUIControlScrollBarTextEditor::CUIControlScrollBarTextEditor(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlScrollBar(pPanel, record)
{
}

CUIControlTextEditorScrolled* CUIControlScrollBarTextEditor::Editor() const
{
    if (GetTargetId() == kNoTarget || m_pPanel == nullptr)
        return nullptr;
    return dynamic_cast<CUIControlTextEditorScrolled*>(m_pPanel->GetControl(uint32_t(GetTargetId())));
}

void CUIControlScrollBarTextEditor::OnScroll()
{
    if (CUIControlTextEditorScrolled* pEditor = Editor())
        pEditor->ScrollToThumb(GetThumbOffset(), GetTravel());
}

void CUIControlScrollBarTextEditor::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CUIControlTextEditorScrolled* pEditor = Editor())
        pEditor->ScrollLineUp();
}

void CUIControlScrollBarTextEditor::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CUIControlTextEditorScrolled* pEditor = Editor())
        pEditor->ScrollLineDown();
}

void CUIControlScrollBarTextEditor::PageUp(int32_t nLines)
{
    if (CUIControlTextEditorScrolled* pEditor = Editor())
        pEditor->ScrollPageUp(nLines);
}

void CUIControlScrollBarTextEditor::PageDown(int32_t nLines)
{
    if (CUIControlTextEditorScrolled* pEditor = Editor())
        pEditor->ScrollPageDown(nLines);
}
