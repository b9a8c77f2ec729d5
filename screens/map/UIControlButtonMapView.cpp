// The area map's view control: the small map, its explored-state shading,
// the party's marks and the main view's outline; the pointer moving the
// main view and opening notes; the note markers and the colour buttons.

#include "screens/map/UIControlButtonMapView.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "screens/map/ScreenMap.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace map_view {

constexpr char kNightSuffix[] = "N";
constexpr char kFlagCell[] = "FLAG1";
constexpr char kPressSound[] = "GAM_09";
constexpr int32_t kMinMarkerRadius = 96;

CVisGame* MapGame() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr; }

CGameSprite* SpriteOf(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

// Party member n's creature; null when none.
CGameSprite* Member(int32_t n)
{
    CVisGame* pGame = MapGame();
    return pGame != nullptr && n < pGame->GetNumCharacters() ? SpriteOf(pGame->GetCharacterId(n)) : nullptr;
}

bool ShowNotes()
{
    CVisGame* pGame = MapGame();
    return pGame == nullptr || pGame->GetShowMapNotes();
}

// Opens the note panel over the map with the editor holding the text.
void OpenNotePanel(CScreenMap& screen, const CString& strText)
{
    screen.SetPortraitHighlight(-1);
    if (CUIControlTextEditor* pEditor = screen.NoteEditor())
        pEditor->SetText(strText);
    screen.PushPopup(CScreenMap::kNotePanel);
    if (CUIControlTextEditor* pEditor = screen.NoteEditor())
        screen.GetManager()->SetCapture(pEditor, CUIManager::kCaptureLeft);
}

}  // namespace map_view

const char* NoteFlagCellName() { return map_view::kFlagCell; }

// ---- The map view ----

CUIControlButtonMapView::CUIControlButtonMapView(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft | kClickRight)
{
    Init();
}

CUIControlButtonMapView::CUIControlButtonMapView(CUIPanel* pPanel, uint32_t nId)
    : CUIControlButton(pPanel, nId, kClickLeft | kClickRight)
{
    Init();
}

void CUIControlButtonMapView::Init()
{
    SetWantsMouseMove(true);
    EnableToolTipOnHover();
}

CUIControlButtonMapView::~CUIControlButtonMapView() = default;

CScreenMap* CUIControlButtonMapView::Screen() const
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
}

CPoint CUIControlButtonMapView::GetMapOrigin() const
{
    const int32_t dx = std::max((m_size.cx - m_sizeImage.cx) >> 1, 0);
    const int32_t dy = std::max((m_size.cy - m_sizeImage.cy) >> 1, 0);
    return CPoint(m_ptPosition.x + dx, m_ptPosition.y + dy);
}

CPoint CUIControlButtonMapView::DrawOrigin() const
{
    const CPoint ptPanel = m_pPanel != nullptr ? m_pPanel->GetPosition() : CPoint(0, 0);
    return CPoint(ptPanel.x + m_ptPosition.x + ((m_size.cx - m_sizeImage.cx) >> 1),
                  ptPanel.y + m_ptPosition.y + ((m_size.cy - m_sizeImage.cy) >> 1));
}

CRect CUIControlButtonMapView::ImageRect() const
{
    const CPoint o = DrawOrigin();
    CRect r(o.x, o.y, o.x + m_sizeImage.cx, o.y + m_sizeImage.cy);
    // An image larger than the control is cropped to it.
    r.IntersectWith(GetScreenRect());
    return r;
}

CPoint CUIControlButtonMapView::ControlToWorld(const CPoint& pt) const
{
    const CPoint o = GetMapOrigin();
    const int32_t dx = std::max(std::min(pt.x - o.x, int32_t(m_sizeImage.cx)), 0);
    const int32_t dy = std::max(std::min(pt.y - o.y, int32_t(m_sizeImage.cy)), 0);
    return CPoint(ToArea(dx), ToArea(dy));
}

bool CUIControlButtonMapView::IsExplored(const CPoint& ptArea) const
{
    if (m_pArea == nullptr)
        return false;
    const CAreaVisibility& vis = m_pArea->GetVisibility();
    return CAreaVisibility::IsTileExplored(vis.GetCellValue(vis.PointToCell(ptArea)));
}

// ---- The main view ----

void CUIControlButtonMapView::SetViewPosition(const CPoint& pt)
{
    if (m_bValid == 0 || m_pArea == nullptr)
        return;
    m_ptRequested = pt;
    if (m_nRedrawCount != 0)
        return;
    ApplyViewPosition(pt);
}

void CUIControlButtonMapView::ApplyViewPosition(const CPoint& pt)
{
    m_ptApplied = pt;
    const CRect& rScreen = m_pArea->GetAreaView().GetViewRect();
    const int32_t nViewWidth = rScreen.Width(), nViewHeight = rScreen.Height();
    const int32_t mx = int32_t(uint16_t(m_pArea->GetWidth())) - nViewWidth - 1;
    const int32_t my = int32_t(uint16_t(m_pArea->GetHeight())) - nViewHeight - 1;
    const int32_t x = std::max(std::min(0, mx / 2), std::min(mx, pt.x));
    const int32_t y = std::max(std::min(0, my / 2), std::min(my, pt.y));
    m_pArea->SetViewPosition(CPoint(x, y), true);
    m_rView = CRect(x, y, x + nViewWidth, y + nViewHeight);
    if (m_pPanel != nullptr)
        m_pPanel->InvalidateRect(nullptr);
    InvalidateRect(nullptr);
}

// ---- The area ----

void CUIControlButtonMapView::SetArea(CGameArea* pArea)
{
    m_pArea = pArea;
    if (pArea == nullptr) {
        m_imageName = CResRef();
        m_image.SetResRef(CResRef());
        m_bValid = 0;
        return;
    }
    CString strName = pArea->GetResRef().GetResRefStr();
    // The day map serves the night version of an area of long nights.
    if ((pArea->GetAreaType() & CGameArea::kTypeExtendedNight) != 0 && !strName.IsEmpty() &&
        strName[strName.GetLength() - 1] == map_view::kNightSuffix[0]) {
        CResRef night;
        night = static_cast<const char*>(strName);
        if (!ResourceExists(night, RES_TYPE_MOS))
            strName = strName.Left(strName.GetLength() - 1);
    }
    CResRef name;
    name = static_cast<const char*>(strName);
    if (!name.IsValid() || !ResourceExists(name, RES_TYPE_MOS)) {
        m_imageName = CResRef();
        m_image.SetResRef(CResRef());
        m_sizeImage = CSize(0, 0);
        m_bValid = 0;
    } else {
        m_imageName = name;
        m_image.SetResRef(name);
        m_image.GetSize(m_sizeImage);
        const CVistaron& view = pArea->GetAreaView();
        const bool bNightLit = (view.GetLightMapSelect() & CVistaron::kSelectNight) != 0 &&
                               (pArea->GetAreaType() & CGameArea::kTypeExtendedNight) != 0;
        m_nTint = view.GetMapTint(bNightLit);
        m_bValid = 1;
    }
    m_nMarkers = 0;
    for (CMarker& marker : m_markers)
        marker = CMarker();
    for (int32_t n = 0; n < kMarkers; n++) {
        CGameSprite* pSprite = map_view::Member(n);
        if (pSprite == nullptr || pSprite->GetArea() != pArea)
            continue;
        m_markers[m_nMarkers].x = pSprite->GetPosition().x;
        m_markers[m_nMarkers].y = pSprite->GetPosition().y;
        m_markers[m_nMarkers].m_nId = pSprite->GetId();
        m_nMarkers++;
    }
    if (m_bValid == 0) {
        UpdateNoteMarkers(false);
        InvalidateRect(nullptr);
        return;
    }
    m_rView = pArea->GetAreaView().GetWorldViewRect();
    const int32_t nViewWidth = m_rView.Width(), nViewHeight = m_rView.Height();
    if (m_rView.left > int32_t(uint16_t(pArea->GetWidth())) - nViewWidth - 1)
        m_rView.OffsetRect(-1, 0);
    if (m_rView.top > int32_t(uint16_t(pArea->GetHeight())) - nViewHeight - 1)
        m_rView.OffsetRect(0, -1);
    m_ptApplied = m_ptRequested = GetViewTopLeft();
    CGameAreaNotes& notes = pArea->GetNotes();
    notes.SetAreaName(pArea->GetResRef());
    notes.EnsureGrid(*this);
    m_bNotesChanged = 1;
    InvalidateRect(nullptr);
}

// ---- Drawing ----

void CUIControlButtonMapView::InvalidateRect(const CRect* pRect)
{
    (void)pRect;
    m_nInvalidateCount++;
    if (IsShown()) {
        m_nRedrawCount = int16_t(g_nControlRedrawFrames);
        m_nOverlayCount = uint8_t(std::clamp<int32_t>(g_nControlRedrawFrames, 0, 255));
    }
}

void CUIControlButtonMapView::RequestOverlayRedraw()
{
    m_nOverlayCount = uint8_t(std::clamp<int32_t>(g_nControlRedrawFrames, 1, 255));
}

bool CUIControlButtonMapView::NeedRender() const
{
    return IsShown() && (m_nRedrawCount > 0 || m_nOverlayCount > 0);
}

void CUIControlButtonMapView::DrawExploredCells(const CRect& rImage)
{
    if (m_pArea == nullptr)
        return;
    const CSize grid = m_pArea->GetAreaView().GetTileGrid();
    // An area without a tile grid has nothing to divide the map by.
    if (grid.cx <= 0 || grid.cy <= 0)
        return;
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    const CAreaVisibility& vis = m_pArea->GetVisibility();
    const CPoint o = DrawOrigin();
    const int64_t w = m_sizeImage.cx, h = m_sizeImage.cy;
    for (int32_t r = 0; r < grid.cy; r++) {
        const int32_t y0 = o.y + int32_t(h * r / grid.cy), y1 = o.y + int32_t(h * (r + 1) / grid.cy);
        if (y1 <= rImage.top || y0 >= rImage.bottom)
            continue;
        for (int32_t c = 0; c < grid.cx; c++) {
            const int32_t x0 = o.x + int32_t(w * c / grid.cx), x1 = o.x + int32_t(w * (c + 1) / grid.cx);
            if (x1 <= rImage.left || x0 >= rImage.right)
                continue;
            uint8_t shades[4];
            vis.GetTileShades(r * grid.cx + c, shades);
            CAreaVisibility::DrawFogBlock(x0, y0, 0, shades, x1 - x0, y1 - y0, 0);
        }
    }
    DrawEnable(GL_TEXTURE_2D);
}

void CUIControlButtonMapView::DrawMarkers(const CRect& rClip, const CPoint& ptOrigin)
{
    for (int32_t n = 0; n < m_nMarkers; n++) {
        CGameSprite* pSprite = map_view::SpriteOf(m_markers[n].m_nId);
        if (pSprite != nullptr)
            pSprite->DrawOnMap(rClip, CPoint(ptOrigin.x + ToMap(m_markers[n].x), ptOrigin.y + ToMap(m_markers[n].y)));
    }
}

void CUIControlButtonMapView::DrawOutline(const CRect& rClip, const CPoint& ptOrigin)
{
    const CRect r(ptOrigin.x + ToMap(m_rView.left), ptOrigin.y + ToMap(m_rView.top),
                  ptOrigin.x + ToMap(m_rView.right), ptOrigin.y + ToMap(m_rView.bottom));
    const uint32_t nColour = g_pVidMode != nullptr ? g_pVidMode->ApplyFade(kOutlineColor) : kOutlineColor;
    DrawRectOutline(r, rClip, nColour & 0xFFFFFF);
}

bool CUIControlButtonMapView::RenderOverlays()
{
    if (m_nOverlayCount == 0 || m_bValid == 0)
        return false;
    m_nOverlayCount--;
    const CRect rControl = GetScreenRect();
    CRect rClip = m_rClip;
    if (!rClip.IntersectWith(rControl))
        return false;
    if (g_pVidMode != nullptr)
        g_pVidMode->SetDrawRect(rClip);
    const CPoint o = DrawOrigin();
    DrawMarkers(rClip, o);
    DrawOutline(rControl, o);
    return true;
}

bool CUIControlButtonMapView::Render(bool bForce)
{
    if ((!IsActive() && !GetInactiveRender()) || m_bValid == 0 || !m_imageName.IsValid())
        return false;
    CScreenMap* pScreen = Screen();
    if (pScreen != nullptr && pScreen->IsPickMode()) {
        SetActive(true);
        SetEnabled(true);
    }
    if (m_bNotesChanged != 0) {
        UpdateNoteMarkers(true);
        m_bNotesChanged = 0;
    }
    const CRect rImage = ImageRect();
    CRect rClip = m_rClip;
    if (!rClip.IntersectWith(rImage))
        return false;
    if (m_nRedrawCount == 0 && !bForce)
        return RenderOverlays();
    // A move recorded while redraws were pending goes to the view now: the
    // screen redraws every frame, so the count need not reach 0 first.
    if (m_ptRequested != m_ptApplied && m_pArea != nullptr)
        ApplyViewPosition(m_ptRequested);
    if (m_nOverlayCount > 0)
        m_nOverlayCount--;
    if (m_nRedrawCount > 0)
        m_nRedrawCount--;
    const CPoint o = DrawOrigin();
    m_image.SetTint(m_nTint);
    m_image.Render(o.x, o.y, CRect(0, 0, m_sizeImage.cx, m_sizeImage.cy), rClip, kImageDrawFlags);
    DrawExploredCells(rClip);
    if (g_pVidMode != nullptr)
        g_pVidMode->SetDrawRect(rClip);
    DrawMarkers(rClip, o);
    DrawOutline(rImage, o);
    return true;
}

void CUIControlButtonMapView::InvalidateMarker(int32_t n, int32_t nRadius)
{
    if (!m_imageName.IsValid() || n < 0 || n >= kMarkers || m_markers[n].m_nId == -1 || m_pPanel == nullptr)
        return;
    const int32_t r = std::max(nRadius, map_view::kMinMarkerRadius);
    const int64_t x = m_markers[n].x, y = m_markers[n].y;
    const CPoint o = GetMapOrigin();
    const CPoint p = m_pPanel->GetPosition();
    CRect rDirty(int32_t((x - r) * 5 / 32 - 3), int32_t((y - r) * 5 / 32 - 2), int32_t((x + r) * 5 / 32 + 4),
                 int32_t((y + r) * 5 / 32 + 3));
    rDirty.OffsetRect(o.x + p.x, o.y + p.y);
    m_pPanel->InvalidateRect(&rDirty);
    InvalidateRect(nullptr);
}

void CUIControlButtonMapView::ActivateToolTip(bool bOver)
{
    CUIControlButton::ActivateToolTip(bOver);
    if (m_bDragged != 0 && m_ptRequested != m_ptApplied)
        SetViewPosition(m_ptRequested);
    CVisGame* pGame = map_view::MapGame();
    CScreenMap* pScreen = Screen();
    if (pGame == nullptr || pScreen == nullptr || pScreen->GetPopupCount() != 0)
        return;
    const bool bSession = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
    if (pGame->GetOptions().m_bPausingMap != 0 && !bSession)
        return;
    const int32_t n = int32_t(g_pMesoth != nullptr ? g_pMesoth->GetFrameCounter() % 6 : 0);
    if ((m_nMovedMembers >> n & 1) == 0)
        return;
    InvalidateMarker(n, 0);
    int32_t nRadius = 0;
    if (CGameSprite* pSprite = map_view::Member(n)) {
        if (pSprite->GetArea() == m_pArea) {
            // Each entry holds its member's id: the member's own entry moves.
            for (CMarker& marker : m_markers)
                if (marker.m_nId == pSprite->GetId())
                    marker.x = pSprite->GetPosition().x, marker.y = pSprite->GetPosition().y;
            nRadius = int32_t(pSprite->GetDefaultVisualRange());
        }
    }
    InvalidateMarker(n, nRadius);
    m_nMovedMembers = uint8_t(m_nMovedMembers & ~(1u << n));
}

bool CUIControlButtonMapView::IsMemberUnderPoint(CGameSprite& sprite, const CPoint& ptScreen) const
{
    if (m_bValid == 0 || sprite.GetArea() != m_pArea || m_pPanel == nullptr)
        return false;
    const CPoint p = m_pPanel->GetPosition();
    return sprite.IsOver(ControlToWorld(CPoint(ptScreen.x - p.x, ptScreen.y - p.y)));
}

// ---- The pointer ----

bool CUIControlButtonMapView::OnLButtonDown(const CPoint& pt)
{
    if ((m_nClickFlags & kClickLeft) == 0 || m_bValid == 0 || !IsActive())
        return false;
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (pManager != nullptr)
        pManager->SetCapture(this, CUIManager::kCaptureLeft);
    CScreenMap* pScreen = Screen();
    if (pScreen == nullptr || !pScreen->IsPickMode()) {
        const CPoint p = ControlToWorld(pt);
        if (m_rView.PtInRect(p)) {
            m_ptGrab = CPoint(p.x - m_rView.left, p.y - m_rView.top);
            m_bDragging = 1;
        } else {
            m_bDragging = 0;
        }
    }
    if (pManager != nullptr)
        pManager->SuppressToolTip(0, int32_t(m_nId));
    PlaySound(map_view::kPressSound);
    return true;
}

void CUIControlButtonMapView::OnMouseMove(const CPoint& pt)
{
    if (m_bValid == 0)
        return;
    CScreenMap* pScreen = Screen();
    if (pScreen != nullptr)
        pScreen->ShowHoverText(-1);
    if ((pScreen == nullptr || !pScreen->IsPickMode()) && m_bDragging != 0) {
        const CPoint p = ControlToWorld(pt);
        SetViewPosition(CPoint(p.x - m_ptGrab.x, p.y - m_ptGrab.y));
        m_bDragged = 1;
    }
}

void CUIControlButtonMapView::OnLButtonUp(const CPoint& pt)
{
    if ((m_nClickFlags & kClickLeft) == 0 || m_bValid == 0 || !IsActive())
        return;
    if (IsOver(pt))
        OnLButtonClick(pt);
    m_bDragging = m_bDragged = 0;
}

void CUIControlButtonMapView::OnLButtonClick(const CPoint& pt)
{
    if (m_bValid == 0 || m_pArea == nullptr)
        return;
    const CPoint p = ControlToWorld(pt);
    CScreenMap* pScreen = Screen();
    if (pScreen != nullptr && pScreen->IsPickMode()) {
        if (!pScreen->PickAllowsUnexplored() && !IsExplored(p))
            return;
        if (CGameSprite* pSprite = map_view::SpriteOf(pScreen->GetPickObjectId()))
            m_pArea->RevealAtPoint(*pSprite, p.x, p.y, pScreen->GetPickParameter());
        pScreen->SetPickMode(-1, 0, false);
        if (CScreenWorld* pWorld = WorldScreen())
            pScreen->SelectEngine(pWorld);
    }
    CPoint ptTopLeft;
    if (m_bDragging != 0 && m_bDragged != 0) {
        ptTopLeft = CPoint(p.x - m_ptGrab.x, p.y - m_ptGrab.y);
    } else {
        const CRect& rScreen = m_pArea->GetAreaView().GetViewRect();
        ptTopLeft = CPoint(p.x - rScreen.Width() / 2, p.y - rScreen.Height() / 2);
    }
    SetViewPosition(ptTopLeft);
}

void CUIControlButtonMapView::OnRButtonClick(const CPoint& pt)
{
    CScreenMap* pScreen = Screen();
    if (pScreen == nullptr || !IsActive() || m_bValid == 0 || m_pArea == nullptr || pScreen->IsPickMode() ||
        !map_view::ShowNotes())
        return;
    const CPoint p = ControlToWorld(pt);
    if (!IsExplored(p))
        return;
    CGameAreaNotes& notes = m_pArea->GetNotes();
    int32_t nCell = -1;
    notes.PointToCell(p, nCell, true);
    const CGameAreaNotes::CNote* pNote = notes.GetNoteAt(nCell);
    CString strText;
    if (pNote == nullptr) {
        notes.SetNewNoteFlag(true);
        notes.SetEditedNoteId(-1);
    } else {
        strText = CGameAreaNotes::NoteText(pNote->Strref());
        notes.SetEditedNoteId(pNote->m_nId);
        notes.SetNewNoteFlag(false);
    }
    notes.SetPendingPosition(p);
    map_view::OpenNotePanel(*pScreen, strText);
}

// ---- Note markers ----

void CUIControlButtonMapView::UpdateNoteMarkers(bool bShow)
{
    if (m_pPanel == nullptr)
        return;
    const bool bPlace = bShow && map_view::ShowNotes() && m_imageName.IsValid() && m_pArea != nullptr;
    const CPoint o = GetMapOrigin();
    // The markers are the panel's controls from id 11 up: one walk over
    // its list finds them all.
    const CTypedPtrList<CUIControlBase*>& controls = m_pPanel->GetControls();
    for (POSITION pos = controls.GetHeadPosition(); pos != nullptr;) {
        auto* pMarker = dynamic_cast<CUIControlButtonMapP2C3*>(controls.GetNext(pos));
        if (pMarker == nullptr || pMarker->GetId() < kFirstNoteMarker)
            continue;
        bool bVisible = false;
        if (bPlace && pMarker->GetAreaName() == m_pArea->GetResRef()) {
            if (!pMarker->IsPlaced()) {
                pMarker->SetPosition(pMarker->GetPosition().x + o.x, pMarker->GetPosition().y + o.y);
                pMarker->SetPlaced();
            }
            const CPoint c(pMarker->GetPosition().x + pMarker->GetSize().cx / 2,
                           pMarker->GetPosition().y + pMarker->GetSize().cy / 2);
            bVisible = IsExplored(ControlToWorld(c));
        }
        pMarker->SetVisible(bVisible);
        pMarker->SetActive(bVisible);
        pMarker->CUIControlButton::SetInactiveRender(bVisible);
        pMarker->InvalidateRect(nullptr);
    }
}

CUIControlButtonMapP2C3::CUIControlButtonMapP2C3(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickRight)
{
    SetWantsMouseMove(true);
    CentreOnFrame();
}

CUIControlButtonMapP2C3::CUIControlButtonMapP2C3(CUIPanel* pPanel, uint32_t nId, const CPoint& ptCentre,
                                                 uint16_t nColour, const CResRef& area)
    : CUIControlButton(pPanel, nId, kClickRight), m_area(area), m_ptPoint(ptCentre), m_nColour(nColour)
{
    SetWantsMouseMove(true);
    CResRef name;
    name = map_view::kFlagCell;
    m_pCell = std::make_unique<CVidCell>(name);
    m_pCell->SequenceSet(nColour);
    m_ptPosition = ptCentre;
    CentreOnFrame();
    SetActive(false);
}

void CUIControlButtonMapP2C3::CentreOnFrame()
{
    m_nFrameUnpressed = m_nFramePressed = 0;
    SetFrameShown(0);
    CSize size;
    if (m_pCell != nullptr && m_pCell->GetFrameSize(m_nColour, 0, size)) {
        m_size = size;
        m_ptPosition = CPoint(m_ptPosition.x - size.cx / 2, m_ptPosition.y - size.cy / 2);
    }
}

void CUIControlButtonMapP2C3::OnMouseMove(const CPoint& pt)
{
    (void)pt;
    CScreenMap* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
    CUIControlButtonMapView* pView = pScreen != nullptr ? pScreen->GetMapView() : nullptr;
    if (m_bVisible == 0 || pView == nullptr || pView->GetArea() == nullptr)
        return;
    pScreen->ShowHoverText(pView->GetArea()->GetNotes().GetNoteStrref(int32_t(m_nId)));
}

bool CUIControlButtonMapP2C3::Render(bool bForce)
{
    if (m_bVisible == 0)
        return false;
    return CUIControlButton::Render(bForce);
}

void CUIControlButtonMapP2C3::SetInactiveRender(bool bRender)
{
    CScreenMap* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
    CUIControlButtonMapView* pView = pScreen != nullptr ? pScreen->GetMapView() : nullptr;
    if (pView == nullptr || pView->GetArea() == nullptr || !map_view::ShowNotes() ||
        pView->GetArea()->GetResRef() != m_area)
        return;
    CUIControlButton::SetInactiveRender(bRender);
}

void CUIControlButtonMapP2C3::OnRButtonClick(const CPoint& pt)
{
    CScreenMap* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
    CUIControlButtonMapView* pView = pScreen != nullptr ? pScreen->GetMapView() : nullptr;
    if (pView == nullptr || pView->GetArea() == nullptr || pScreen->IsPickMode() || m_bVisible == 0)
        return;
    CGameAreaNotes& notes = pView->GetArea()->GetNotes();
    notes.SetNewNoteFlag(false);
    notes.SetPendingPosition(pView->ControlToWorld(pt));
    const int32_t nStrref = notes.GetNoteStrref(int32_t(m_nId));
    notes.SetEditedNoteId(int32_t(m_nId));
    map_view::OpenNotePanel(*pScreen, nStrref != -1 ? CGameAreaNotes::NoteText(uint32_t(nStrref)) : CString());
}

// ---- Note colours ----

CUIControlButtonMapNoteFlag::CUIControlButtonMapNoteFlag(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft), m_nColour(int32_t(record.GetId()) - int32_t(kFirstFlag))
{
    CResRef name;
    name = map_view::kFlagCell;
    m_pCell = std::make_unique<CVidCell>(name);
    m_bUsableFlag = m_nColour >= 0 && m_nColour < int32_t(m_pCell->GetNumberSequences()) ? 1 : 0;
    if (m_bUsableFlag != 0)
        m_pCell->SequenceSet(uint16_t(m_nColour));
    m_nFrameUnpressed = m_nFramePressed = 0;
}

bool CUIControlButtonMapNoteFlag::OnLButtonDown(const CPoint& pt)
{
    return m_bUsableFlag != 0 && CUIControlButtonToggle::OnLButtonDown(pt);
}

bool CUIControlButtonMapNoteFlag::Render(bool bForce)
{
    return m_bUsableFlag != 0 && CUIControlButtonToggle::Render(bForce);
}

void CUIControlButtonMapNoteFlag::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (m_bUsableFlag == 0)
        return;
    CScreenMap* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
    CUIControlButtonMapView* pView = pScreen != nullptr ? pScreen->GetMapView() : nullptr;
    if (pView != nullptr && pView->GetArea() != nullptr)
        pView->GetArea()->GetNotes().SetPendingColour(m_nColour);
    SetSelected(true);
    for (uint32_t nId = kFirstFlag; nId <= kLastFlag; nId++) {
        auto* pFlag = m_pPanel != nullptr ? dynamic_cast<CUIControlButtonMapNoteFlag*>(m_pPanel->GetControl(nId)) : nullptr;
        if (pFlag != nullptr && pFlag != this)
            pFlag->SetSelected(false);
    }
}
