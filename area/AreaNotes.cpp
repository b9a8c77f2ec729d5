// The area's map notes on the area map: the grid of marker cells, the
// note under a point, deleting a note and adding the note being written.

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "foundation/ByteOrder.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "resource/TlkTable.h"
#include "screens/map/ScreenMap.h"
#include "screens/map/UIControlButtonMapView.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"

namespace {

CUIControlButtonMapView* MapView()
{
    CScreenMap* pMap = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
    return pMap != nullptr ? pMap->GetMapView() : nullptr;
}

bool IsClientOfSession()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() && !g_pMesoth->GetNetwork().IsHost();
}

}  // namespace

int32_t CGameAreaNotes::CNote::X() const { return ReadLE16(m_record + 0); }
int32_t CGameAreaNotes::CNote::Y() const { return ReadLE16(m_record + 2); }
uint32_t CGameAreaNotes::CNote::Strref() const { return ReadLE32(m_record + 4); }
uint16_t CGameAreaNotes::CNote::Style() const { return ReadLE16(m_record + 8); }

void CGameAreaNotes::EnsureGrid(CUIControlButtonMapView& view)
{
    if (HasGrid())
        return;
    CResRef name;
    name = NoteFlagCellName();
    CVidCell cell(name);
    CSize size;
    if (!cell.GetFrameSize(0, 0, size) || size.cx <= 0 || size.cy <= 0)
        size = CSize(16, 16);
    m_sizeCell = size;
    m_nColumns = view.GetSize().cx / size.cx + 1;
    m_nRows = view.GetSize().cy / size.cy + 1;
    // A cell shows one note: a later note of a taken cell stays in the
    // list (and in the area file) without a marker.
    for (CNote& note : m_notes) {
        const int32_t nCell = CellOfNote(note);
        if (nCell >= 0 && !HasNoteAt(nCell))
            PlaceMarker(note, view);
    }
    view.SetNotesChanged();
}

bool CGameAreaNotes::PointToCell(const CPoint& pt, int32_t& nCell, bool bMapScale) const
{
    nCell = -1;
    if (!HasGrid())
        return false;
    const int64_t x = bMapScale ? CUIControlButtonMapView::ToMap(pt.x) : pt.x;
    const int64_t y = bMapScale ? CUIControlButtonMapView::ToMap(pt.y) : pt.y;
    if (x < 0 || y < 0)
        return false;
    const int64_t c = x / m_sizeCell.cx, r = y / m_sizeCell.cy;
    if (c >= m_nColumns || r >= m_nRows)
        return false;
    nCell = int32_t(r * m_nColumns + c);
    return true;
}

int32_t CGameAreaNotes::CellOfNote(const CNote& note) const
{
    int32_t nCell;
    return PointToCell(CPoint(note.X(), note.Y()), nCell, true) ? nCell : -1;
}

const CGameAreaNotes::CNote* CGameAreaNotes::GetNoteAt(int32_t nCell) const
{
    if (nCell < 0)
        return nullptr;
    for (const CNote& note : m_notes)
        if (note.m_nId != -1 && CellOfNote(note) == nCell)
            return &note;
    return nullptr;
}

int32_t CGameAreaNotes::GetNoteStrref(int32_t nId) const
{
    for (const CNote& note : m_notes)
        if (note.m_nId == nId && nId != -1)
            return int32_t(note.Strref());
    return -1;
}

void CGameAreaNotes::DeleteNote(int32_t nId)
{
    if (nId == -1)
        return;
    const auto it = std::find_if(m_notes.begin(), m_notes.end(), [&](const CNote& n) { return n.m_nId == nId; });
    if (it == m_notes.end())
        return;
    m_notes.erase(it);
    if (CUIControlButtonMapView* pView = MapView()) {
        if (CUIPanel* pPanel = pView->GetPanel())
            pPanel->RemoveControl(uint32_t(nId));
        pView->SetNotesChanged();
        pView->InvalidateRect(nullptr);
    }
}

void CGameAreaNotes::SetPendingPosition(const CPoint& pt)
{
    WriteLE16(m_pending.m_record + 0, uint16_t(std::clamp(pt.x, 0, 0xFFFF)));
    WriteLE16(m_pending.m_record + 2, uint16_t(std::clamp(pt.y, 0, 0xFFFF)));
}

void CGameAreaNotes::SetPendingColour(int32_t nColour)
{
    m_nPendingColour = std::clamp(nColour, 0, kColours - 1);
}

CString CGameAreaNotes::NoteText(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && !g_pOstrelMesoth->GetTlkTable().GetOverrideString(nStrref, strText))
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

void CGameAreaNotes::AddPendingNote()
{
    CNote note = {};
    WriteLE16(note.m_record + 0, ReadLE16(m_pending.m_record + 0));
    WriteLE16(note.m_record + 2, ReadLE16(m_pending.m_record + 2));
    WriteLE16(note.m_record + 8, uint16_t(m_nPendingColour));
    if (IsClientOfSession()) {
        // The host makes the talk-table entry and sends everybody the note.
        g_pOstrelMesoth->GetMultiplayerMessages().SendMapNoteText(
            m_areaName.GetResRefStr(), ReadLE16(note.m_record + 0), ReadLE16(note.m_record + 2), m_strPendingText,
            uint32_t(m_nPendingColour), 0xFFFFFFFF);
        return;
    }
    if (g_pOstrelMesoth == nullptr)
        return;
    // The typed text is a bound parameter of the entry's insert.
    const uint32_t nStrref = g_pOstrelMesoth->GetTlkTable().AddUserString(m_strPendingText);
    if (nStrref == 0) {
        SDL_Log("Area %s: no talk-table entry for a map note; the note is not added",
                static_cast<const char*>(m_areaName.GetResRefStr()));
        return;
    }
    WriteLE32(note.m_record + 4, nStrref);
    m_notes.push_back(note);
    if (CUIControlButtonMapView* pView = MapView(); pView != nullptr && HasGrid()) {
        const int32_t nCell = CellOfNote(m_notes.back());
        if (nCell >= 0 && !HasNoteAt(nCell))
            PlaceMarker(m_notes.back(), *pView);
        pView->SetNotesChanged();
        pView->InvalidateRect(nullptr);
    }
}

void CGameAreaNotes::PlaceMarker(CNote& note, CUIControlButtonMapView& view)
{
    CUIPanel* pPanel = view.GetPanel();
    if (pPanel == nullptr)
        return;
    note.m_nId = int32_t(view.NextNoteMarkerId());
    const CPoint ptCentre(CUIControlButtonMapView::ToMap(note.X()), CUIControlButtonMapView::ToMap(note.Y()));
    pPanel->AddControl(new CUIControlButtonMapP2C3(pPanel, uint32_t(note.m_nId), ptCentre,
                                                   uint16_t(std::min<uint16_t>(note.Style(), kColours - 1)), m_areaName));
}
