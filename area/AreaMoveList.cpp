#include "area/AreaMoveList.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

CGameSprite* ListedSprite(int32_t nId)
{
    CGameObject* pObject;
    // The kind first: every creature says it is one, and most listed
    // objects are not, which the kind tells far more cheaply than the cast.
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}


}  // namespace

void CAreaMoveList::AddMove(const CAreaMoveEntry& entry)
{
    for (CAreaMoveEntry& listed : m_entries) {
        if (listed.m_nId == entry.m_nId) {
            listed = entry;
            return;
        }
    }
    m_entries.push_back(entry);
}

void CAreaMoveList::ApplyToArea(CGameArea* pArea) const
{
    if (pArea == nullptr)
        return;
    for (const CAreaMoveEntry& entry : m_entries)
        if (ListedSprite(entry.m_nId) != nullptr)
            pArea->AddTransitActor(entry.m_nId);
}

void CAreaMoveList::ClearMoveFlags() const
{
    for (const CAreaMoveEntry& entry : m_entries)
        if (CGameSprite* pSprite = ListedSprite(entry.m_nId))
            pSprite->SetFlags(pSprite->GetFlags() & ~kFlagInTransit);
}

void CAreaMoveList::Update()
{
    CVisGame* pGame = Game();
    // Only the moves listed now; each due one leaves the list before the
    // creature moves, since arriving may list a new move of its own.
    size_t nCount = m_entries.size();
    for (size_t i = 0; i < nCount && i < m_entries.size();) {
        if (--m_entries[i].m_nDelay > 0) {
            i++;
            continue;
        }
        CAreaMoveEntry due = m_entries[i];
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
        nCount--;
        CGameSprite* pSprite = ListedSprite(due.m_nId);
        if (pSprite == nullptr || pGame == nullptr)
            continue;
        if (CGameArea* pArea = pGame->GetLoadedArea(due.m_area)) {
            pSprite->TransferToArea(pArea, due.m_ptDest, due.m_nFacing);
        } else {
            due.m_nDelay = 0;
            pGame->GetAreaMovesAwaitingLoad().AddMove(due);
        }
    }
}

void CAreaMoveList::CarryOutFor(CGameArea* pArea)
{
    if (pArea == nullptr)
        return;
    // As in Update: the moves listed now, each off the list before it runs.
    size_t nCount = m_entries.size();
    for (size_t i = 0; i < nCount && i < m_entries.size();) {
        if (!(m_entries[i].m_area == pArea->GetResRef())) {
            i++;
            continue;
        }
        const CAreaMoveEntry due = m_entries[i];
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
        nCount--;
        if (CGameSprite* pSprite = ListedSprite(due.m_nId))
            pSprite->TransferToArea(pArea, due.m_ptDest, due.m_nFacing);
    }
}

// An area move (action 110, or 350 once its point is known) answered "not
// yet" (0) while it waited for its area or the session; it is asked again
// every tick, whatever the creature's own update ticks.
void CGameArea::CheckPendingAreaMoves()
{
    constexpr uint16_t kActionLeaveArea = 110;
    constexpr uint16_t kActionLeaveToEntry = 350;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    std::vector<int32_t> ids;
    // The creatures of the front list in its order, read from the walk
    // order: one array rather than a chain of links, and an object of
    // another kind is passed by the kind kept there, without resolving it.
    // Without a removal waiting no node reads kLeaving.
    const bool bLeaving = !m_pendingRemove.empty();
    const std::vector<CWalkEntry>& order = m_walkOrder[kListFront];
    if (m_nWalkSprites[kListFront] != 0)
        for (size_t i = 0; i < order.size(); i++)
            if (order[i].m_nType == CGameObject::kTypeSprite && IsLiveWalkEntry(kListFront, i, bLeaving))
                ids.push_back(order[i].m_nId);
    const CTypedPtrList<intptr_t>& familiars = pGame->GetCreatureList2();
    for (POSITION pos = familiars.GetHeadPosition(); pos != nullptr;)
        if (int32_t nId = int32_t(familiars.GetNext(pos)); std::find(ids.begin(), ids.end(), nId) == ids.end())
            ids.push_back(nId);
    for (int32_t nId : ids) {
        CGameSprite* pSprite = ListedSprite(nId);
        if (pSprite == nullptr || pSprite->GetArea() != this || pSprite->GetActionResult() != 0)
            continue;
        const CScriptAction& action = pSprite->GetCurrentAction();
        const uint16_t nAction = uint16_t(action.GetActionId());
        if (nAction != kActionLeaveArea && (nAction != kActionLeaveToEntry || action.GetDest().x < 0))
            continue;
        CResRef loading;
        loading = action.GetString2();
        const CString strArea = action.GetString1();
        const CPoint pt = action.GetDest();
        const int16_t nResult = pSprite->MoveBetweenAreas(strArea, pt.x, pt.y, uint16_t(action.GetInt1()),
                                                          nAction == kActionLeaveArea ? loading : CResRef(),
                                                          action.GetInt2());
        pSprite->SetActionResult(nResult);
        if (nResult != CGameAIObject::kActionRunning) {
            // Answered: the move is over and the creature goes on with its
            // queue, as the end of an action does.
            CScriptAction next;
            pSprite->SetCurrentAction(pSprite->GetNextAction(next));
        }
    }
}
