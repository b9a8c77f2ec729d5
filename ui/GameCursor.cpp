#include "ui/GameCursor.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "resource/ResRef.h"
#include "ui/UIControl.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kPlainTint = 0xFFFFFF;
constexpr uint16_t kNoKeyBinding = 0xFFFF;
constexpr uint32_t kCtrlPrefixStrref = 3587;

CResRef Name(const char* pszName)
{
    CResRef name;
    name = pszName;
    return name;
}

bool IsMainCursor(int32_t nCursor)
{
    return nCursor >= 0 && nCursor <= CGameCursor::kCursorLastMain && nCursor % 2 == 0;
}

// The sequence of the scroll arrows for a scroll direction.
uint16_t ScrollSequence(int32_t nDirection)
{
    static constexpr uint16_t kSequences[] = {2, 1, 0, 7, 6, 5, 4};
    return nDirection >= 0 && nDirection < 7 ? kSequences[nDirection] : 3;
}

// The hot-key text of one binding: SDL's name of its key, after the Ctrl
// word when it needs Ctrl; empty for no key, 0 or space.
CString HotKeyName(const CVisGame& game, uint16_t nBinding)
{
    if (nBinding == kNoKeyBinding)
        return CString();
    const uint32_t nKey = game.GetKeymapKey(nBinding);
    if (nKey == 0 || nKey == uint32_t(SDLK_SPACE))
        return CString();
    CString strName;
    if (game.GetKeymapCtrl(nBinding) != 0) {
        CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
        CTlkString text;
        strName = tlk.Holds(kCtrlPrefixStrref) && tlk.Fetch(kCtrlPrefixStrref, text) ? text.m_szText : CString("CTRL-");
    }
    strName += SDL_GetKeyName(SDL_Keycode(nKey));
    return strName;
}

}  // namespace

CGameCursor::CGameCursor() = default;

CGameCursor::~CGameCursor()
{
    if (g_pVidMode != nullptr && VideoPointer() != nullptr &&
        (VideoPointer() == &m_vcMain || VideoPointer() == &m_vcScroll || VideoPointer() == &m_vcIcon ||
         VideoPointer() == &m_toolTip))
        g_pVidMode->SetPointer(nullptr, -1);
}

void CGameCursor::LoadCursorVidCells()
{
    m_vcMain.m_cResCell.SetResRef(Name("CURSORS"));
    m_vcScroll.m_cResCell.SetResRef(Name("CURSARW"));
    m_toolTip.m_cResCell.SetResRef(Name("TOOLSCRL"));
    m_toolTip.Initialize();
    m_bLoaded = 1;
}

CVidCell* CGameCursor::VideoPointer()
{
    return g_pVidMode != nullptr ? g_pVidMode->m_pPointerCell : nullptr;
}

void CGameCursor::ShowPointer(CVidCell* pCell, int32_t nShown)
{
    if (g_pVidMode != nullptr)
        g_pVidMode->SetPointer(pCell, nShown);
}

void CGameCursor::RequestRedraw()
{
    if (g_pMesoth != nullptr)
        g_pMesoth->SetPointerDrawRequest(false);
}

int32_t CGameCursor::GetShownNumber() const
{
    return g_pVidMode != nullptr ? g_pVidMode->m_nPointerNumber : -1;
}

void CGameCursor::SetVisible(bool b)
{
    m_bVisible = b ? 1 : 0;
    if (g_pVidMode != nullptr)
        g_pVidMode->m_bPointerShown = m_bVisible;
}

void CGameCursor::LeaveToolTip()
{
    if (VideoPointer() == &m_toolTip)
        ReleaseToolTipOwner();
}

void CGameCursor::SetCursor(int32_t nCursor, bool bForce, int32_t nShown)
{
    SetTooltipHighlight(false);
    if (!bForce && nCursor == m_nCursor && GetShownNumber() == nShown)
        return;
    CVidCell* pPointer = VideoPointer();
    switch (nCursor) {
    case kCursorToolTip:
        if (pPointer != &m_toolTip) {
            m_toolTip.StartOpening();
            ShowPointer(&m_toolTip, -1);
            SetVisible(true);
            RequestRedraw();
        }
        break;
    case kCursorScroll:
        SetScrollSequence();
        if (pPointer != &m_vcScroll) {
            LeaveToolTip();
            m_vcScroll.FrameSet(0);
            ShowPointer(&m_vcScroll, -1);
            SetVisible(true);
            RequestRedraw();
        }
        break;
    case kCursorIcon:
        if (pPointer != &m_vcIcon) {
            LeaveToolTip();
            ShowPointer(&m_vcIcon, -1);
            RequestRedraw();
        }
        break;
    default:
        if (pPointer == &m_vcMain && GetShownNumber() == nShown)
            break;
        LeaveToolTip();
        m_vcMain.FrameSet(0);
        ShowPointer(&m_vcMain, nShown);
        SetVisible(true);
        RequestRedraw();
        break;
    }
    m_nCursor = nCursor;
}

int32_t CGameCursor::SetIcon(const char* pszIcon, uint8_t bIconFlag, int32_t nShown)
{
    const int32_t nPrevious = m_nCursor;
    SetTooltipHighlight(false);
    m_nCursor = kCursorIcon;
    m_bIconFlag = bIconFlag;
    m_vcIcon.SequenceSet(0);
    const CResRef icon = Name(pszIcon != nullptr ? pszIcon : "");
    if (VideoPointer() == &m_vcIcon && m_vcIcon.m_cResCell.m_resRef == icon && GetShownNumber() == nShown)
        return nPrevious;
    LeaveToolTip();
    if (g_pVidMode == nullptr)
        return nPrevious;
    if (g_pVidMode->SetPointerResRef(&m_vcIcon, pszIcon != nullptr ? pszIcon : "", nShown) == 0) {
        g_pVidMode->SetPointerResRef(&m_vcIcon, "NOICON", nShown);
        SetCursor(0, false, -1);
    } else {
        RequestRedraw();
    }
    return nPrevious;
}

CVidCell* CGameCursor::GetCurrentVidCell()
{
    switch (m_nCursor) {
    case kCursorScroll:
        return &m_vcScroll;
    case kCursorToolTip:
        return &m_toolTip;
    case kCursorIcon:
        return &m_vcIcon;
    default:
        return &m_vcMain;
    }
}

void CGameCursor::SetScrollSequence()
{
    m_vcScroll.SequenceSet(ScrollSequence(m_nScrollDirection));
}

void CGameCursor::SetTooltipHighlight(bool bOn)
{
    GetCurrentVidCell()->m_rgbTint = bOn ? kHighlightTint : kPlainTint;
    if (g_pVidMode == nullptr)
        return;
    if (bOn)
        g_pVidMode->SetPointerFlags(kHighlightFlags);
    else
        g_pVidMode->ClearPointerFlags(kHighlightFlags);
}

bool CGameCursor::IsHighlighted()
{
    return GetCurrentVidCell()->m_rgbTint == kHighlightTint;
}

void CGameCursor::UpdatePointer()
{
    if (g_pVidMode == nullptr)
        return;
    if (m_bLoaded == 0) {
        g_pVidMode->SetPointer(nullptr, -1);
        g_pVidMode->m_bPointerShown = 0;
        return;
    }
    if (IsMainCursor(m_nCursor)) {
        m_vcMain.SequenceSet(uint16_t(m_nCursor + (m_bPressed != 0 ? 1 : 0)));
        m_vcMain.FrameAdvance();
    } else if (m_nCursor == kCursorScroll) {
        SetScrollSequence();
        m_vcScroll.FrameAdvance();
    } else if (m_nCursor == kCursorToolTip) {
        m_toolTip.FrameAdvance();
    } else if (m_nCursor == kCursorIcon) {
        if (m_vcIcon.m_cResCell.m_pRes != nullptr && m_bIconFlag != 0)
            m_vcIcon.FrameAdvance();
    } else {
        g_pVidMode->SetPointer(nullptr, -1);
        return;
    }
    RequestRedraw();
}

// ---- Tooltips ----

void CGameCursor::ShowToolTip(CUIControlBase* pOwner)
{
    m_pToolTipOwner = pOwner;
    if (CVisGame* pGame = Game())
        pGame->SetPointerState(uint8_t(kCursorToolTip));
}

void CGameCursor::SetToolTip(int32_t nStrref, CUIControlBase* pOwner, const CString& strExtra)
{
    if (nStrref == -1 && strExtra.IsEmpty())
        return;
    m_toolTip.SetTextLines(nStrref, strExtra);
    ShowToolTip(pOwner);
}

void CGameCursor::SetControlToolTip(int32_t nStrref, CUIControlBase* pOwner, uint16_t nKey1, uint16_t nKey2,
                                    const CString& strText)
{
    if (nStrref == -1)
        return;
    CString strPrefix;
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetOptions().m_bHotkeysOnToolTips != 0) {
        // A bound key names itself in place of the control's own prefix.
        strPrefix = strText;
        CString strKey = HotKeyName(*pGame, nKey1);
        if (strKey.IsEmpty())
            strKey = HotKeyName(*pGame, nKey2);
        if (!strKey.IsEmpty())
            strPrefix = strKey;
        if (!strPrefix.IsEmpty())
            strPrefix += " : ";
    }
    m_toolTip.SetPrefixedText(strPrefix, nStrref);
    ShowToolTip(pOwner);
}

void CGameCursor::ReleaseToolTipOwner()
{
    CUIControlBase* pOwner = m_pToolTipOwner;
    m_pToolTipOwner = nullptr;
    if (pOwner != nullptr)
        pOwner->ResetToolTip();
}
