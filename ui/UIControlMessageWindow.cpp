#include "ui/UIControlMessageWindow.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidBitmap.h"

namespace {

constexpr char kPressSound[] = "GAM_09";  // the sound of a button press

bool IsWorldInDialog()
{
    const CScreenWorld* pWorld = WorldScreen();
    return pWorld != nullptr && pWorld->IsInDialog();
}

// Draws only depths the interface can show as they are.
bool IsDrawableDepth(uint16_t nBits)
{
    return nBits == 24 || nBits == 8;
}

}  // namespace

// ---- The text area ----

CUIControlTextDisplayWorldMessages::CUIControlTextDisplayWorldMessages(CUIPanel* pPanel, const CUIControlRecord& record,
                                                                       int32_t nOwnLines)
    : CUIControlTextDisplay(pPanel, record, nOwnLines != 0)
{
    SetWantsMouseMove(true);
    if (m_pPanel != nullptr)
        m_pPanel->SetWantsMouseMove(true);
}

void CUIControlTextDisplayWorldMessages::InvalidateRect(const CRect* pRect)
{
    // The base control's marking alone: the generic area would drop the
    // pointer-movement flag while all lines fit.
    CUIControlBase::InvalidateRect(pRect);
}

void CUIControlTextDisplayWorldMessages::HighlightEntry(POSITION entry)
{
    if (IsWorldInDialog())
        CUIControlTextDisplay::HighlightEntry(entry);
}

void CUIControlTextDisplayWorldMessages::OnEntryClicked(int32_t nMarker)
{
    // Lines without a marker (the speaker's, the other messages) take no click.
    CScreenWorld* pWorld = WorldScreen();
    if (nMarker == -1 || pWorld == nullptr || !pWorld->IsInDialog())
        return;
    pWorld->GetDialog().SetChosenReply(nMarker);
    CScreenBase::PlayGUISound(kPressSound);
}

// ---- The picture button ----

CUIControlButtonToggleWorldP7C4::CUIControlButtonToggleWorldP7C4(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
}

void CUIControlButtonToggleWorldP7C4::InvalidateRect(const CRect* pRect)
{
    if (m_pPanel != nullptr) {
        const CRect r = GetScreenRect();
        m_pPanel->InvalidateRect(&r);
    }
    CUIControlBase::InvalidateRect(pRect);
}

bool CUIControlButtonToggleWorldP7C4::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    if (m_resPicture.IsEmpty() || m_resPicture == "NONE")
        return true;
    CVidBitmap bitmap(m_resPicture);
    CSize image;
    if (!IsDrawableDepth(bitmap.GetBitCount()) || !bitmap.GetImageDimensions(image))
        return true;
    const CPoint s = ScreenOrigin();
    CRect r(s.x, s.y, s.x + std::min(image.cx, m_size.cx), s.y + std::min(image.cy, m_size.cy));
    if (r.IntersectWith(m_rClip))
        bitmap.Render(s.x, s.y, r, 0);
    return true;
}

void CUIControlButtonToggleWorldP7C4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWorld* pWorld = WorldScreen();
    if (CUIControlTextDisplay* pText = pWorld != nullptr ? pWorld->GetMessageText() : nullptr)
        pText->SetTopLineByIndex(m_nLineIndex);
}

// ---- The size buttons ----

CUIControlButtonWorldMessageSize::CUIControlButtonWorldMessageSize(CUIPanel* pPanel, const CUIControlRecord& record,
                                                                   const CMessageSizeSwitch& size)
    : CUIControlButton(pPanel, record, kClickLeft, 0), m_size(size)
{
}

int32_t CUIControlButtonWorldMessageSize::PanelId(int32_t nTableId)
{
    switch (nTableId) {
    case CMessageSizeSwitch::kSmall:
        return CScreenWorld::GetPanel7Id();
    case CMessageSizeSwitch::kLarge:
        return CScreenWorld::GetLargeMessagePanelId();
    case CMessageSizeSwitch::kDialogA:
        return CScreenWorld::GetPanel13Id();
    case CMessageSizeSwitch::kDialogB:
        return CScreenWorld::GetPanel14Id();
    default:
        return nTableId;
    }
}

void CUIControlButtonWorldMessageSize::ShowUnpressed()
{
    SetFrameShown(m_nFrameUnpressed);
    m_bPressed = 0;
    InvalidateRect(nullptr);
}

void CUIControlButtonWorldMessageSize::OnLButtonUp(const CPoint& pt)
{
    if (!IsOver(pt)) {
        ShowUnpressed();
        return;
    }
    CScreenWorld* pWorld = WorldScreen();
    CUIControlTextDisplay* pCurrent = pWorld != nullptr ? pWorld->GetMessageText() : nullptr;
    if (!IsActive() || pCurrent == nullptr || pCurrent->GetPanel() == nullptr ||
        int32_t(pCurrent->GetPanel()->GetId()) != PanelId(m_size.nFrom))
        return;
    if (!m_size.bUnpressOnCapture)
        ShowUnpressed();
    CUIPanel* pNew = pWorld->GetManager()->GetPanel(uint32_t(PanelId(m_size.nTo)));
    if (pNew == nullptr || m_pPanel == nullptr)
        return;
    m_pPanel->SetActive(false);
    pNew->SetActive(true);
    auto text = [](CUIPanel* pPanel, uint32_t nId) {
        return dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nId));
    };
    CUIControlTextDisplay* pTo = text(pNew, m_size.nToText);
    pWorld->SetMessageText(pTo);
    if (pTo != nullptr)
        pTo->ShareLinesFrom(text(m_pPanel, m_size.nFromText));
    if (m_size.bSecondText) {
        CUIControlTextDisplay* pSecond = text(pNew, 3);
        pWorld->SetSecondMessageText(pSecond);
        if (pSecond != nullptr)
            pSecond->ShareLinesFrom(text(m_pPanel, 3));
        pNew->InvalidateRect(nullptr);
    }
    auto* pButton = dynamic_cast<CUIControlButton*>(pNew->GetControl(m_size.nNewButton));
    if (pButton != nullptr && pButton->IsPressed()) {
        pButton->OnLoseCapture();
        pButton->InvalidateRect(nullptr);
    }
    pWorld->CopyChatEditBox(int32_t(m_pPanel->GetId()), int32_t(pNew->GetId()));
}

namespace {

using S = CMessageSizeSwitch;
constexpr S kSmallToLarge{S::kSmall, S::kLarge, 1, 1, 0, false, false};
constexpr S kLargeToSmall{S::kLarge, S::kSmall, 1, 1, 0, false, true};
constexpr S kLargeToTall{S::kLarge, 4, 1, 3, 2, false, false};
constexpr S kTallToLarge{4, S::kLarge, 3, 1, 3, false, true};
constexpr S kDialogAToB{S::kDialogA, S::kDialogB, 1, 1, 0, true, false};
constexpr S kDialogBToA{S::kDialogB, S::kDialogA, 1, 1, 0, true, false};

}  // namespace

#define OSTREL_MESSAGE_SIZE_BUTTON(T, kSwitch)                                                         \
    T::T(CUIPanel* pPanel, const CUIControlRecord& record)                                             \
        : CUIControlButtonWorldMessageSize(pPanel, record, kSwitch)                                    \
    {                                                                                                  \
    }
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP7C0, kSmallToLarge)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP12C0, kLargeToSmall)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP12C3, kLargeToTall)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP4C2, kTallToLarge)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP13C0, kDialogAToB)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP14C0, kDialogBToA)
#undef OSTREL_MESSAGE_SIZE_BUTTON

void RegisterMessageWindowClasses()
{
    RegisterControlClass("CUIControlTextDisplayWorldMessages",
                         &MakeControlWithArgument<CUIControlTextDisplayWorldMessages>, CUIControlTextDisplay::kRecordSize);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWorldP7C4);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP7C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP12C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP12C3);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP4C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP13C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP14C0);
}
