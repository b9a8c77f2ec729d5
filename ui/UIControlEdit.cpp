#include "ui/UIControlEdit.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/Engine.h"
#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "foundation/StringDBCS.h"
#include "libsql/sql_text.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/BitmapFont.h"

// ---- What both text controls share ----

CEngine* UIControlOwner(const CUIControlBase& control)
{
    const CUIPanel* pPanel = control.GetPanel();
    const CUIManager* pManager = pPanel != nullptr ? pPanel->GetManager() : nullptr;
    return pManager != nullptr ? pManager->GetOwner() : nullptr;
}

bool UIOwnerCtrl(const CUIControlBase& control)
{
    CEngine* pOwner = UIControlOwner(control);
    return pOwner != nullptr && pOwner->GetCtrl();
}

bool UIOwnerShift(const CUIControlBase& control)
{
    CEngine* pOwner = UIControlOwner(control);
    return pOwner != nullptr && pOwner->GetShift();
}

void UIStartTextEntry(const CUIControlBase& control, uint16_t nInputMode)
{
    if (CEngine* pOwner = UIControlOwner(control))
        pOwner->OnTextEntryStart(nInputMode);
    if (g_pMesoth != nullptr)
        g_pMesoth->ShowScreenKeyboard(true);
    SDL_StartTextInput();
}

void UIStopTextEntry(const CUIControlBase& control)
{
    if (g_pMesoth != nullptr)
        g_pMesoth->HideScreenKeyboard();
    if (CEngine* pOwner = UIControlOwner(control))
        pOwner->OnTextEntryEnd();
    SDL_StopTextInput();
}

int32_t UICharacterBytes(const CString& str, int32_t nIndex)
{
    if (nIndex < 0 || nIndex + 1 >= str.GetLength() || !IsDoubleByteText())
        return 1;
    return IsDBCSLeadByte(static_cast<unsigned char>(str.GetAt(nIndex))) ? 2 : 1;
}

int32_t UICaretEntry(CVidFont& font, const char* pszText, int32_t nByte)
{
    if (nByte < 0)
        return -1;
    const CBitmapFont* pFont = font.GetBitmapFont();
    if (pFont == nullptr)
        return nByte;
    // Entry 0 is the first line's; every glyph and every new line adds one.
    int32_t nEntry = 1;
    const char* p = pszText;
    const char* pEnd = pszText + nByte;
    while (p < pEnd && *p != '\0') {
        const int nCode = sql_utf8next(&p);
        if (nCode <= 0)
            break;
        if (nCode == '\n' || nCode == '\r' || pFont->FindCode(nCode) >= 0)
            ++nEntry;
    }
    return nEntry - 1;
}

// ---- The edit field ----

CUIControlEdit::CUIControlEdit(CUIPanel* pPanel, const CUIControlRecord& record, bool bRevertOnOutsideClick)
    : CUIControlBase(pPanel, record, 1), m_ptText(int16_t(record.U16(50)), int16_t(record.U16(52))),
      m_nInputMode(record.U16(104)), m_strText(record.TextAt(68, 32).Left(31)),
      m_bRevertOnOutsideClick(bRevertOnOutsideClick ? 1 : 0)
{
    for (int i = 0; i < 3; i++)
        m_mosaics[i].SetResRef(record.ResRefAt(14 + 8 * uint32_t(i)));
    m_caretCell.m_cResCell.SetResRef(record.ResRefAt(38));
    m_caretCell.SequenceSet(record.U16(46));
    m_caretCell.FrameSet(record.U16(48));
    m_font.SetResRef(record.ResRefAt(58));
    m_font.SetColor(kTextColor);
}

CUIControlEdit::~CUIControlEdit()
{
    m_caretCell.m_cResCell.SetResRef(CResRef());
}

CSize CUIControlEdit::TextAreaSize()
{
    CSize size;
    m_mosaics[m_bEditing != 0 ? 1 : 2].GetSize(size);
    return size;
}

void CUIControlEdit::FitText()
{
    const int32_t nWidth = TextAreaSize().cx - 2;
    const int32_t nLength = m_strText.GetLength();
    while (m_nFirstVisible < nLength &&
           m_font.GetStringWidth(static_cast<const char*>(m_strText) + m_nFirstVisible, 4096) > nWidth)
        m_nFirstVisible++;
}

void CUIControlEdit::SetText(const CString& strText)
{
    m_strSaved = strText;
    if (strText == m_strText)
        return;
    m_strText = strText;
    if (m_bEditing != 0)
        m_nCaret = int16_t(m_strText.GetLength());
    m_nFirstVisible = 0;
    FitText();
    InvalidateRect(nullptr);
}

void CUIControlEdit::OnGetCapture()
{
    m_bEditing = 1;
    m_strSaved = m_strText;
    m_nCaret = int16_t(m_strText.GetLength());
    m_nFirstVisible = 0;
    FitText();
    InvalidateRect(nullptr);
    UIStartTextEntry(*this, m_nInputMode);
}

void CUIControlEdit::OnLoseCapture()
{
    m_bEditing = 0;
    m_nCaret = -1;
    m_nFirstVisible = 0;
    InvalidateRect(nullptr);
    UIStopTextEntry(*this);
}

bool CUIControlEdit::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive())
        return false;
    CPoint q(pt.x - m_ptPosition.x - m_ptText.x, pt.y - m_ptPosition.y - m_ptText.y);
    const CSize size = TextAreaSize();
    const bool bInside = q.x >= 0 && q.y >= 0 && q.x < size.cx && q.y < size.cy;
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (bInside && m_bEditing == 0) {
        if (pManager != nullptr)
            pManager->SetCapture(this, CUIManager::kCaptureKeyboard);
    } else if (bInside) {
        int32_t i = m_nFirstVisible;
        while (i < m_strText.GetLength()) {
            const int32_t nBytes = UICharacterBytes(m_strText, i);
            q.x -= m_font.GetStringWidth(static_cast<const char*>(m_strText.Mid(i, nBytes)), 4096);
            if (q.x < 0)
                break;
            i += nBytes;
        }
        m_nCaret = int16_t(i);
        InvalidateRect(nullptr);
    } else if (m_bEditing != 0) {
        if (m_bRevertOnOutsideClick != 0)
            m_strText = m_strSaved;
        if (pManager != nullptr && pManager->GetCapture() == this)
            pManager->ReleaseCapture();
    }
    return true;
}

bool CUIControlEdit::OnRButtonDown(const CPoint& pt)
{
    if (!IsActive())
        return false;
    const CPoint q(pt.x - m_ptPosition.x - m_ptText.x, pt.y - m_ptPosition.y - m_ptText.y);
    const CSize size = TextAreaSize();
    if (q.x >= 0 && q.y >= 0 && q.x < size.cx && q.y < size.cy)
        return true;
    return OnLButtonDown(pt);
}

void CUIControlEdit::OnTextInput(const char* pszText)
{
    if (pszText == nullptr)
        return;
    if (m_nInputMode == kInputDigits && (pszText[0] < '0' || pszText[0] > '9'))
        return;
    const auto nBytes = int64_t(strlen(pszText));
    const int32_t nCaret = std::clamp<int32_t>(m_nCaret, 0, m_strText.GetLength());
    if (nCaret + nBytes < kMaxBytes) {
        Insert(nCaret, pszText);
        m_nCaret = int16_t(nCaret + nBytes);
    }
    FitText();
    InvalidateRect(nullptr);
}

void CUIControlEdit::Insert(int32_t nAt, const char* pszText)
{
    m_strText = m_strText.Left(nAt) + pszText + m_strText.Mid(nAt);
}

void CUIControlEdit::Paste(bool bCaretAfter)
{
    char* pszClip = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
    const int32_t nCaret = std::clamp<int32_t>(m_nCaret, 0, m_strText.GetLength());
    int32_t nNew = nCaret;
    if (pszClip != nullptr && *pszClip != '\0') {
        Insert(nCaret, pszClip);
        if (bCaretAfter)
            nNew = int32_t(std::min<int64_t>(nCaret + int64_t(strlen(pszClip)), m_strText.GetLength()));
        nNew = CString::Truncate(m_strText, nNew, kMaxBytes);
    }
    SDL_free(pszClip);
    m_nCaret = int16_t(nNew);
    FitText();
    InvalidateRect(nullptr);
}

int32_t CUIControlEdit::StepBack()
{
    m_nCaret--;
    if (m_nCaret < m_nFirstVisible + 1)
        m_nFirstVisible = std::max(m_nCaret - 2, 0);
    if (IsDoubleByteText() && IsDBCSTrailByte(m_strText, m_nCaret)) {
        m_nCaret--;
        m_nFirstVisible = std::min<int32_t>(m_nFirstVisible, m_nCaret);
    }
    return UICharacterBytes(m_strText, m_nCaret);
}

void CUIControlEdit::RecallHistory(int32_t nEntry, int32_t nStep)
{
    m_strText = m_strHistory[nEntry];
    m_nHistoryPosition = uint8_t(m_nHistoryPosition + nStep);
    m_nCaret = int16_t(m_strText.GetLength());
    FitText();
}

void CUIControlEdit::OnReturn()
{
    m_nHistoryPosition = 1;
    if (m_strText != m_strHistory[0]) {
        for (int i = m_nHistoryCount - 1; i >= 1; i--)
            m_strHistory[i] = m_strHistory[i - 1];
        m_strHistory[0] = m_strText;
    }
    OnEnter(m_strText);
    if (m_bReleaseOnReturn != 0 && m_pPanel != nullptr && m_pPanel->GetManager() != nullptr &&
        m_pPanel->GetManager()->GetCapture() == this)
        m_pPanel->GetManager()->ReleaseCapture();
}

bool CUIControlEdit::OnPlainKey(int32_t nKeyCode)
{
    const int32_t nLength = m_strText.GetLength();
    m_nCaret = int16_t(std::clamp<int32_t>(m_nCaret, 0, nLength));
    switch (nKeyCode) {
    case SDLK_INSERT:
        if (UIOwnerShift(*this))
            Paste(false);
        return true;
    case SDLK_BACKSPACE:
        if (m_nCaret == 0)
            return false;
        m_strText.Delete(m_nCaret, StepBack());
        return true;
    case SDLK_RETURN:
        OnReturn();
        return true;
    case SDLK_ESCAPE:
        m_strText = m_strSaved;
        m_nHistoryPosition = 1;
        if (m_pPanel != nullptr && m_pPanel->GetManager() != nullptr && m_pPanel->GetManager()->GetCapture() == this)
            m_pPanel->GetManager()->ReleaseCapture();
        if (CScreenWorld* pWorld = WorldScreen())
            pWorld->CloseModalPanel();
        return true;
    case SDLK_DELETE:
        if (m_nCaret >= nLength)
            return false;
        m_strText.Delete(m_nCaret, UICharacterBytes(m_strText, m_nCaret));
        return true;
    case SDLK_HOME:
        m_nFirstVisible = 0;
        m_nCaret = 0;
        return true;
    case SDLK_END:
        m_nCaret = int16_t(nLength);
        FitText();
        return true;
    case SDLK_RIGHT:
        if (m_nCaret >= nLength)
            return false;
        m_nCaret = int16_t(m_nCaret + UICharacterBytes(m_strText, m_nCaret));
        FitText();
        return true;
    case SDLK_LEFT:
        if (m_nCaret == 0)
            return false;
        StepBack();
        return true;
    case SDLK_DOWN:
        if (m_nHistoryPosition < 2 || m_strHistory[m_nHistoryPosition - 2].IsEmpty())
            return false;
        RecallHistory(m_nHistoryPosition - 2, -1);
        return true;
    case SDLK_UP:
        if (m_nHistoryPosition >= m_nHistoryCount || m_nHistoryPosition >= kMaxHistory ||
            m_strHistory[m_nHistoryPosition].IsEmpty())
            return false;
        RecallHistory(m_nHistoryPosition, 1);
        return true;
    default:
        return true;
    }
}

void CUIControlEdit::OnKeyDown(int32_t nKeyCode)
{
    if (!UIOwnerCtrl(*this)) {
        if (OnPlainKey(nKeyCode))
            InvalidateRect(nullptr);
        return;
    }
    if (UIOwnerShift(*this))
        return;
    if (nKeyCode == SDLK_c || nKeyCode == SDLK_INSERT) {
        SDL_SetClipboardText(m_strText);
        InvalidateRect(nullptr);
    } else if (nKeyCode == SDLK_v) {
        Paste(true);
    }
}

bool CUIControlEdit::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    CPoint s = m_ptPosition;
    if (m_pPanel != nullptr)
        s = CPoint(s.x + m_pPanel->GetPosition().x, s.y + m_pPanel->GetPosition().y);
    CSize box = TextAreaSize();
    box.cx = std::min<int32_t>(box.cx, m_size.cx - m_ptText.x);
    box.cy = std::min<int32_t>(box.cy, m_size.cy - m_ptText.y);
    const int32_t nFirst = std::clamp<int32_t>(m_nFirstVisible, 0, m_strText.GetLength());
    const char* pszShown = static_cast<const char*>(m_strText) + nFirst;
    const int32_t nCaret = m_nCaret < nFirst ? -1 : UICaretEntry(m_font, pszShown, m_nCaret - nFirst);
    m_font.TextOutEdit(pszShown, s.x + m_ptText.x + 1, s.y + m_ptText.y + 1, box.cx - 3, box.cy - 3, m_rClip, 0,
                       kTextFlags, nCaret, -1, -1);
    return true;
}
