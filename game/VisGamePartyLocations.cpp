// Party services around places and belongings: an item forced into a
// member's backpack, the two lists of stored party locations and their
// restoring, and the names of the creatures in view.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"

namespace {

// A stored location as the game file keeps it: 12 bytes from malloc.
struct CSavedLocation {
    uint8_t m_area[8];  // area resource name, zero padded
    int16_t m_nX;
    int16_t m_nY;
};
static_assert(sizeof(CSavedLocation) == 12, "a stored location is 12 bytes");

constexpr int kFirstBackpackSlot = 18;
constexpr int kLastBackpackSlot = 33;
constexpr uint32_t kItemKept = 0x1;  // item flag: the item may stay in a backpack
constexpr int16_t kRestoreFacing = 8;
constexpr int32_t kEmptiesQueueFirst = 1;  // action flag: the receiver empties its queue first

// An item waiting for its deletion with the game's other queued objects.
struct CQueuedItem : COwnedObject {
    explicit CQueuedItem(CItem* pItem) : m_pItem(pItem) {}
    std::unique_ptr<CItem> m_pItem;  // owned
};

bool Contains(const CRect& r, const CPoint& pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

CResRef AreaOf(const CSavedLocation& location)
{
    CResRef area;
    area.CopyResRef(location.m_area);
    return area;
}

}  // namespace

CTypedPtrList<void*>& CVisGame::GetSavedLocations(int nList)
{
    return nList == 0 ? m_savedLocations : m_savedLocations2;
}

void CVisGame::PlaceItemInInventory(CItem* pItem, int32_t nCreatureId)
{
    if (pItem == nullptr)
        return;
    CGameSprite* pSprite = ResolveSprite(nCreatureId);
    if ((pItem->GetInstanceFlags() & kItemKept) == 0 || pSprite == nullptr) {
        QueueObjectForDeletion(new CQueuedItem(pItem));
        return;
    }
    CItem** slots = pSprite->GetEquipment().m_items;
    int nSlot = -1;
    for (int i = kLastBackpackSlot; i >= kFirstBackpackSlot && nSlot == -1; i--)
        if (slots[i] == nullptr)
            nSlot = i;
    for (int i = kLastBackpackSlot; i >= kFirstBackpackSlot && nSlot == -1; i--)
        if ((slots[i]->GetInstanceFlags() & kItemKept) == 0)
            nSlot = i;
    if (nSlot == -1) {
        QueueObjectForDeletion(new CQueuedItem(pItem));
        return;
    }
    if (slots[nSlot] != nullptr)
        QueueObjectForDeletion(new CQueuedItem(slots[nSlot]));
    slots[nSlot] = pItem;
    PostObjectMessage(new CMessageEquipmentState(pSprite, nCreatureId, nCreatureId));
}

void CVisGame::SetSavedLocations(int nList, const std::vector<std::pair<CResRef, CPoint>>& locations)
{
    CTypedPtrList<void*>& list = GetSavedLocations(nList);
    while (!list.IsEmpty())
        free(list.RemoveHead());
    for (const auto& [area, pt] : locations) {
        auto* pLocation = static_cast<CSavedLocation*>(calloc(1, sizeof(CSavedLocation)));
        if (pLocation == nullptr)
            break;
        area.GetResRef(pLocation->m_area);
        pLocation->m_nX = int16_t(pt.x);
        pLocation->m_nY = int16_t(pt.y);
        list.AddTail(pLocation);
    }
}

void CVisGame::SavePartyLocations(int nList)
{
    CTypedPtrList<void*>& list = GetSavedLocations(nList);
    while (!list.IsEmpty())
        free(list.RemoveHead());
    std::vector<CMessageSetPartyLocations::CLocation> sent;
    CResRef firstArea;
    CPoint ptFirst(0, 0);
    int32_t nFirstId = -1;
    for (int32_t i = 0; i < m_nPartySize; i++) {
        CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(i));
        if (pSprite == nullptr)
            continue;
        auto* pLocation = static_cast<CSavedLocation*>(calloc(1, sizeof(CSavedLocation)));
        if (pLocation == nullptr)
            break;
        CResRef area = pSprite->GetArea() != nullptr ? pSprite->GetArea()->GetResRef() : CResRef();
        CPoint pt = pSprite->GetArea() != nullptr ? pSprite->GetPosition() : CPoint(0, 0);
        if (nFirstId == -1) {
            nFirstId = pSprite->GetId();
            firstArea = area;
            ptFirst = pt;
        }
        // A member in no area goes where the first member stands.
        if (area.IsEmpty() && !firstArea.IsEmpty()) {
            area = firstArea;
            pt = ptFirst;
        }
        area.GetResRef(pLocation->m_area);
        pLocation->m_nX = int16_t(pt.x);
        pLocation->m_nY = int16_t(pt.y);
        list.AddTail(pLocation);
        sent.push_back({area, uint16_t(pt.x), uint16_t(pt.y)});
    }
    PostObjectMessage(new CMessageSetPartyLocations(uint8_t(nList), sent, nFirstId, nFirstId));
}

void CVisGame::RestorePartyLocations(int32_t nExceptId, int nList)
{
    CTypedPtrList<void*>& list = GetSavedLocations(nList);
    if (list.IsEmpty())
        return;
    bool bExceptIsMember = GetPartySlot(nExceptId) != -1;
    bool bMoveOthers = !bExceptIsMember;
    if (bExceptIsMember) {
        int32_t nSlot = GetPartySlot(nExceptId);
        POSITION pos = list.FindIndex(nSlot);
        const auto* pLocation = static_cast<const CSavedLocation*>(pos != nullptr ? list.GetAt(pos) : list.GetHead());
        CGameSprite* pSprite = ResolveSprite(nExceptId);
        if (pSprite != nullptr && pLocation->m_area[0] != 0) {
            int32_t nResult = MoveSpriteToArea(*pSprite, AreaOf(*pLocation),
                                               CPoint(pLocation->m_nX, pLocation->m_nY), kRestoreFacing);
            bMoveOthers = nResult == -1 || nResult == -2;
        }
    }
    if (!bMoveOthers)
        return;
    // Records are taken off in slot order; members beyond the list take
    // the first record again.
    std::vector<CSavedLocation*> records;
    while (!list.IsEmpty())
        records.push_back(static_cast<CSavedLocation*>(list.RemoveHead()));
    bool bSessionOpen = g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
    bool bTransitionSent = false;
    for (int32_t i = 0; i < m_nPartySize; i++) {
        int32_t nId = GetPartyMemberId(i);
        CGameSprite* pSprite = ResolveSprite(nId);
        const CSavedLocation& location = *records[size_t(i) < records.size() ? size_t(i) : 0];
        CPoint pt(location.m_nX, location.m_nY);
        if (bSessionOpen && !bTransitionSent) {
            // Every player learns once where the party goes.
            g_pOstrelMesoth->GetMultiplayerMessages().SendAreaTransitionParty(pt.x, pt.y, kRestoreFacing,
                                                                             AreaOf(location).GetResRefStr(), "");
            bTransitionSent = true;
        }
        if (pSprite == nullptr || nId == nExceptId || pSprite->GetArea() == nullptr)
            continue;
        if (!bExceptIsMember) {
            CScriptAction action(CGameSprite::kActionMoveToArea, pt, kRestoreFacing, 0);
            action.SetString1(AreaOf(location).GetResRefStr());
            action.SetFlags(kEmptiesQueueFirst);
            PostObjectMessage(new CMessageInsertAction(action, nId, nId));
        } else {
            PostObjectMessage(new CMessageMoveToArea(AreaOf(location), pt, nId, nId));
        }
    }
    for (CSavedLocation* pLocation : records)
        free(pLocation);
}

// The creature's own move into an area: straight into a loaded one (0),
// else it is ordered there and the answer -1 tells that the area must be
// travelled to.
int32_t CVisGame::MoveSpriteToArea(CGameSprite& sprite, const CResRef& area, const CPoint& pt, int16_t nFacing)
{
    CGameArea* pArea = GetLoadedArea(area);
    if (pArea == nullptr) {
        CScriptAction action;
        action.SetActionId(CGameSprite::kActionMoveToArea);
        action.SetString1(area.GetResRefStr());
        action.SetDest(pt.x, pt.y);
        action.SetInt1(nFacing);
        sprite.InsertAction(action);
        return -1;
    }
    if (sprite.GetArea() != nullptr)
        sprite.LeaveAreaForMove();
    sprite.AddToArea(pArea, pt, 0, CGameArea::kListFront);
    return 0;
}

void CVisGame::ForCreaturesNamedInView(void (*pfnShow)(CGameSprite&, const CString&, uint32_t), uint32_t nValue)
{
    CGameArea* pArea = GetVisibleArea();
    if (pArea == nullptr)
        return;
    int32_t x, y;
    pArea->GetAreaView().GetViewPosition(x, y);
    const CRect& rView = pArea->GetAreaView().GetViewRect();
    CRect rWorld(x, y, x + rView.Width(), y + rView.Height());
    for (int32_t nId : CObjectTable::GetIdsInArea(pArea)) {
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr || !Contains(rWorld, pSprite->GetPosition()) ||
            !CAreaVisibility::IsTileExplored(
                pArea->GetVisibility().GetCellValue(pArea->GetVisibility().PointToCell(pSprite->GetPosition()))))
            continue;
        pSprite->UpdateTooltip();
        CString strName;
        if (pSprite->GetOwnNameStrRef() != uint32_t(-1) && g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->FetchString(strName, pSprite->GetOwnNameStrRef());
        pfnShow(*pSprite, strName, nValue);
    }
}

void CVisGame::ShowCreatureNamesInView(uint32_t nColor)
{
    ForCreaturesNamedInView(
        [](CGameSprite& sprite, const CString& strName, uint32_t nValue) { sprite.ShowFloatingText(strName, nValue); },
        nColor);
}

void CVisGame::ShowCreatureNames(int32_t nDuration)
{
    const uint8_t nTicks = uint8_t(std::clamp<int32_t>(nDuration, 0, 255));
    ForCreaturesNamedInView(
        [](CGameSprite& sprite, const CString& strName, uint32_t nValue) {
            sprite.ShowFloatingText(strName, uint8_t(nValue), uint8_t(nValue));
        },
        nTicks);
}
