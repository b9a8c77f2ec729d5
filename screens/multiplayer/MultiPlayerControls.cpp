// The control classes of the panel file "GUIMP".

#include "screens/multiplayer/MultiPlayerControls.h"

#include <algorithm>

#include "multiplayer/MultiplayerMessages.h"
#include "screens/multiplayer/MultiPlayerCommon.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "ui/UIControlRegistry.h"
#include "video/VidBitmap.h"
#include "video/VidFont.h"

namespace mp_controls {

using namespace mp_screen;

CScreenMultiPlayer* MpScreen() { return MpApp() != nullptr ? MpApp()->GetMultiPlayerScreen() : nullptr; }

constexpr int32_t kStrrefLaunch = 11973, kStrrefPermissions = 10156, kStrrefLeave = 13906, kStrrefSetup = 18816;
constexpr int32_t kStrrefImport = 13905, kStrrefCreate = 13954, kStrrefDelete = 13957;
constexpr uint32_t kListTextColor = 0xD2D2D2;
constexpr char kNoPortrait[] = "NOPORTSM";

// The list buttons' look: "NORMAL" in light grey, drawn while inactive.
void ListLook(CUIControlButton& button, CVidFont& font)
{
    CResRef name;
    name = "NORMAL";
    font.SetResRef(name);
    font.SetColor(kListTextColor);
    button.SetInactiveRender(true);
}

struct CPermissionRange {
    uint32_t nFirst;
    int32_t nKind;
};
constexpr CPermissionRange kPermissionRanges[] = {{13, 7}, {19, 0}, {25, 1}, {31, 2}, {37, 3}, {49, 4}, {55, 6}};

}  // namespace mp_controls

using namespace mp_controls;

bool MultiPlayerPermissionOfToggle(uint32_t nId, int32_t& nKind, int32_t& nPlayerSlot)
{
    for (const CPermissionRange& range : kPermissionRanges) {
        if (nId >= range.nFirst && nId < range.nFirst + uint32_t(CScreenMultiPlayer::kPartySlots)) {
            nKind = range.nKind;
            nPlayerSlot = int32_t(nId - range.nFirst);
            return true;
        }
    }
    return false;
}

// ---- Panel 0 ----

CUIControlButtonToggleMultiPlayerP0C0::CUIControlButtonToggleMultiPlayerP0C0(CUIPanel* pPanel,
                                                                             const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record)
{
    m_nFramePressed = 2;
    m_nFrameDisabled = 3;
}

void CUIControlButtonToggleMultiPlayerP0C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CMultiplayerSettings* pSettings = MpSettings();
    if (pSettings != nullptr)
        pSettings->SetCharacterReady(int32_t(m_nId), pSettings->GetCharacterReady(int32_t(m_nId)) == 0 ? 1 : 0, true);
}

CUIControlButtonToggleMultiPlayerP0C6::CUIControlButtonToggleMultiPlayerP0C6(CUIPanel* pPanel,
                                                                             const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonToggleMultiPlayerP0C6::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMultiPlayer* pScreen = MpScreen())
        pScreen->ViewCharacter(int32_t(m_nId) - 6);
}

void CUIControlButtonToggleMultiPlayerP0C6::SetPortrait(const CResRef& portrait)
{
    if (portrait == m_portrait)
        return;
    m_portrait = portrait;
    InvalidateRect(nullptr);
}

CRect CUIControlButtonToggleMultiPlayerP0C6::PortraitRect(const CRect& rControl, const CSize& picture)
{
    // A button too small for the margins shows no picture rather than one
    // of negative size.
    const int32_t nMaxWidth = rControl.Width() - kMarginX, nMaxHeight = rControl.Height() - kMarginY;
    if (nMaxWidth <= 0 || nMaxHeight <= 0 || picture.cx <= 0 || picture.cy <= 0)
        return CRect();
    const int32_t nWidth = std::min<int32_t>(picture.cx, nMaxWidth);
    const int32_t nHeight = std::min<int32_t>(picture.cy, nMaxHeight);
    const int32_t x = rControl.left + (rControl.Width() - nWidth) / 2;
    const int32_t y = rControl.top + (rControl.Height() - nHeight) / 2;
    return CRect(x, y, x + nWidth, y + nHeight);
}

bool CUIControlButtonToggleMultiPlayerP0C6::Render(bool bForce)
{
    const bool bDrawn = CUIControlButton::Render(bForce);
    if (!bDrawn || m_portrait.IsEmpty())
        return bDrawn;
    CVidBitmap bitmap(m_portrait);
    const uint16_t nBits = bitmap.GetBitCount();
    if (nBits != 24 && nBits != 8) {
        CResRef fallback;
        fallback = kNoPortrait;
        bitmap.SetResRef(fallback);
    }
    CSize size;
    if (!bitmap.GetImageDimensions(size))
        return true;
    const CRect rDest = PortraitRect(GetScreenRect(), size);
    if (rDest.IsRectEmpty())
        return true;
    CRect rClip = GetClipRect();
    if (rClip.IsRectEmpty())
        rClip = GetScreenRect();
    bitmap.RenderDirect(rDest, rClip, 0);
    return true;
}

CUIControlButtonMultiPlayerP0C12::CUIControlButtonMultiPlayerP0C12(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    ListLook(*this, *m_pFont);
}

void CUIControlButtonMultiPlayerP0C12::SetText(const CString& strText)
{
    m_strKeptText = strText;
    CUIControlButton::SetText(strText);
}

// The first character slot's controller cannot be changed here.
void CUIControlButtonMultiPlayerP0C12::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenMultiPlayer* pScreen = MpScreen();
    if (pScreen == nullptr || m_nId == 12)
        return;
    pScreen->SetCharacterSlot(int32_t(m_nId) - 12);
    pScreen->ShowPopup(4);
}

void CUIControlButtonMultiPlayerP0C18::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMultiPlayer* pScreen = MpScreen()) {
        pScreen->SetCharacterSlot(int32_t(m_nId) - 18);
        pScreen->ShowPopup(3);
    }
}

void CUIControlEditMultiPlayer::OnEnter(const CString& strText)
{
    if (MpApp() == nullptr)
        return;
    MpApp()->GetMultiplayerMessages().SendChat(strText);
    SetText(CString());
}

// ---- Text buttons ----

CUIControlButtonMultiPlayerAction::CUIControlButtonMultiPlayerAction(CUIPanel* pPanel, const CUIControlRecord& record,
                                                                     int32_t nStrref)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    if (nStrref >= 0)
        SetText(FetchText(nStrref));
}

#define OSTREL_MP_BUTTON_BODY(Name, nStrref, call)                                                          \
    Name::Name(CUIPanel* pPanel, const CUIControlRecord& record)                                           \
        : CUIControlButtonMultiPlayerAction(pPanel, record, nStrref)                                       \
    {                                                                                                      \
    }                                                                                                      \
    void Name::OnLButtonClick(const CPoint& pt)                                                            \
    {                                                                                                      \
        (void)pt;                                                                                          \
        if (CScreenMultiPlayer* pScreen = MpScreen())                                                      \
            pScreen->call;                                                                                 \
    }

OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerLaunch, kStrrefLaunch, LaunchGame())
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP0C29, kStrrefPermissions, ShowPopup(1))
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP0C30, kStrrefLeave, OnLeaveClick())
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP0C43, kStrrefSetup, OnReturnToSetupClick())
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP1C0, -1, OnKickClick(int32_t(m_nId)))
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP1C62, kStrrefImport, ShowPopup(2))
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP1C63, kStrrefLaunch, OnPopupAccept())
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP2C7, kStrrefCancel, OnPopupCancel())
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP3C0, kStrrefCreate, CreateCharacter())
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP3C3, kStrrefDelete, DeleteCharacter())
OSTREL_MP_BUTTON_BODY(CUIControlButtonMultiPlayerP5, -1, OnPopupButton(int32_t(m_nId) - 1))

CUIControlButtonMultiPlayerP4::CUIControlButtonMultiPlayerP4(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    ListLook(*this, *m_pFont);
}

void CUIControlButtonMultiPlayerP4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMultiPlayer* pScreen = MpScreen())
        pScreen->AssignCharacterController(int32_t(m_nId));
}

// ---- Toggles with a disabled-selected frame ----

CUIControlButtonToggleMultiPlayerFramed::CUIControlButtonToggleMultiPlayerFramed(CUIPanel* pPanel,
                                                                                 const CUIControlRecord& record,
                                                                                 uint16_t nPressed, uint16_t nDisabled,
                                                                                 uint16_t nDisabledSelected)
    : CUIControlButtonToggle(pPanel, record), m_nFrameDisabledSelected(nDisabledSelected)
{
    m_nFramePressed = nPressed;
    m_nFrameDisabled = nDisabled;
}

bool CUIControlButtonToggleMultiPlayerFramed::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    if (m_bPressed == 0) {
        const bool bSelected = IsSelected();
        if (m_bEnabled != 0)
            SetFrameShown(bSelected ? kFrameSelected : m_nFrameUnpressed);
        else
            SetFrameShown(bSelected ? m_nFrameDisabledSelected : m_nFrameDisabled);
    }
    return DrawButton(m_nFrame);
}

CUIControlButtonMultiPlayerP1C13::CUIControlButtonMultiPlayerP1C13(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleMultiPlayerFramed(pPanel, record, 2, 0, 4)
{
}

void CUIControlButtonMultiPlayerP1C13::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    int32_t nKind = 0, nPlayerSlot = 0;
    if (MpSettings() != nullptr && MultiPlayerPermissionOfToggle(m_nId, nKind, nPlayerSlot))
        MpSettings()->SetPermission(nPlayerSlot, nKind, !IsSelected(), true);
}

CUIControlButtonMultiPlayerP1C61::CUIControlButtonMultiPlayerP1C61(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleMultiPlayerFramed(pPanel, record, 2, 0, 4)
{
}

void CUIControlButtonMultiPlayerP1C61::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (MpSettings() != nullptr)
        MpSettings()->SetOptionJ(IsSelected() ? 0 : 1, true);
}

CUIControlButtonMultiPlayerP2C2::CUIControlButtonMultiPlayerP2C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggleMultiPlayerFramed(pPanel, record, 1, 2, 4)
{
}

void CUIControlButtonMultiPlayerP2C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMultiPlayer* pScreen = MpScreen())
        pScreen->OnImportToggle(m_pPanel != nullptr ? m_pPanel->GetId() : 2, m_nId);
}

void CUIControlButtonHotspotMultiPlayerImport::OnHotspot(const CPoint& pt)
{
    (void)pt;
    if (CScreenMultiPlayer* pScreen = MpScreen())
        pScreen->ShowImportDescription(m_pPanel != nullptr ? m_pPanel->GetId() : 2, m_nId);
}

void RegisterMultiPlayerControlClasses()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    s_bRegistered = true;
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleMultiPlayerP0C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleMultiPlayerP0C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP0C12);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP0C18);
    OSTREL_REGISTER_CONTROL(CUIControlEditMultiPlayer);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerLaunch);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP0C29);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP0C30);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP0C43);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP1C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP1C13);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP1C61);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP1C62);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP1C63);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP8C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP2C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP2C7);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP3C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP3C3);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP4);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMultiPlayerP5);
    // The framework's classes register at the first lookup: after that,
    // this one replaces its namesake for good.
    FindControlClass("CUIControlButtonHotspotMultiPlayerP2C11");
    RegisterControlClass<CUIControlButtonHotspotMultiPlayerImport>("CUIControlButtonHotspotMultiPlayerP2C11");
}
