// The area's per-tick life: its object lists change only between walks,
// every object due on this tick gets its update, time that passes at once
// reaches every object, and the counters creatures keep here count down or
// shift.
//
// Invariant of the lists: a node is freed only by UpdateObjectLists, and an
// object holds a node (GetListPosition) exactly while its id stands in that
// node. A walk therefore never meets a freed node, whatever the objects do
// to themselves or to each other on the way.
#include "area/GameArea.h"

#include <algorithm>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/AreaSearchInt.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

using namespace AreaSearch;

bool AreaSearch::ClockRunning()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetWorldTimer().IsActive();
}

uint32_t AreaSearch::GameTime()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

namespace {

template <typename T>
void CountDown(T& n)
{
    if (n > 0)
        n--;
}

// How many objects ahead the tick's walk fetches.
constexpr size_t kWalkAhead = 8;

// Shifts a three-interval history: the current count goes back one.
void Shift(int32_t (&counts)[3])
{
    counts[2] = counts[1];
    counts[1] = counts[0];
    counts[0] = 0;
}

}  // namespace

// ---- Lists ----

bool CGameArea::AddObjectToList(int32_t nId, uint8_t nListType)
{
    if (nListType >= kLiveLists)
        return false;
    m_pendingAdd.push_back({nId, nListType});
    return true;
}

void CGameArea::RemoveObject(POSITION pos, uint8_t nListType, int32_t nId)
{
    // Only a node that still carries the id: a second removal of the same
    // node would free it twice.
    if (pos == nullptr || nListType >= kLiveLists || m_liveLists[nListType].GetAt(pos) != intptr_t(nId))
        return;
    m_liveLists[nListType].GetAt(pos) = kLeaving;
    m_pendingRemove.push_back({pos, nListType, nId});
}

void CGameArea::UpdateObjectLists()
{
    DetachWalk();
    if (!m_pendingRemove.empty())
        DropLeavingFromWalkOrder();
    for (const CPendingRemove& r : m_pendingRemove)
        m_liveLists[r.m_nList].RemoveAt(r.m_pos);
    m_pendingRemove.clear();
    // An object told its node may queue more: those wait for the next apply.
    m_applying.swap(m_pendingAdd);
    for (const CPendingAdd& a : m_applying) {
        CGameObject* pObject = ResolveIn(a.m_nId, this);
        if (pObject == nullptr || pObject->GetListPosition() != nullptr || pObject->GetListType() != a.m_nList)
            continue;
        const POSITION pos = m_liveLists[a.m_nList].AddTail(intptr_t(a.m_nId));
        m_walkOrder[a.m_nList].push_back({pos, pObject, a.m_nId});
        pObject->SetListPosition(pos);
    }
    m_applying.clear();
}

// The walk order loses the entries of the nodes about to be freed, while
// those still read kLeaving (a freed node may come back for an addition).
// Only entries whose table slot a removal names have their node read: the
// nodes lie all over the heap, the slot bits in one small array.
void CGameArea::DropLeavingFromWalkOrder()
{
    constexpr size_t kSlotWords = (size_t(CObjectTable::kCapacity) + 1 + 63) / 64;
    if (m_leavingSlots.empty())
        m_leavingSlots.assign(kSlotWords, 0);
    auto slotOf = [](int32_t nId) { return uint32_t(nId >> 16) & 0x7FFF; };
    bool bLeaving[kLiveLists] = {};
    for (const CPendingRemove& r : m_pendingRemove) {
        bLeaving[r.m_nList] = true;
        m_leavingSlots[slotOf(r.m_nId) / 64] |= uint64_t(1) << (slotOf(r.m_nId) % 64);
    }
    for (int nList = 0; nList < kLiveLists; nList++) {
        if (!bLeaving[nList])
            continue;
        const CObjectIdList& list = m_liveLists[nList];
        const uint64_t* pBits = m_leavingSlots.data();
        std::vector<CWalkEntry>& order = m_walkOrder[nList];
        CWalkEntry* pOut = order.data();
        for (const CWalkEntry& e : order) {
            const uint32_t nSlot = slotOf(e.m_nId);
            if ((pBits[nSlot / 64] >> (nSlot % 64) & 1) != 0 && IsLeavingNode(list, e.m_pos))
                continue;
            *pOut++ = e;
        }
        order.resize(size_t(pOut - order.data()));
    }
    for (const CPendingRemove& r : m_pendingRemove)
        m_leavingSlots[slotOf(r.m_nId) / 64] = 0;
}

void CGameArea::ForgetWalkOrder()
{
    DetachWalk();
    for (std::vector<CWalkEntry>& order : m_walkOrder)
        order.clear();
}

void CGameArea::SnapshotLists(std::vector<int32_t>& ids) const
{
    ids.clear();
    // Without a removal waiting no node reads kLeaving.
    const bool bLeaving = !m_pendingRemove.empty();
    for (int nList = 0; nList < kLiveLists; nList++)
        for (const CWalkEntry& e : m_walkOrder[nList])
            if (!bLeaving || !IsLeavingNode(m_liveLists[nList], e.m_pos))
                ids.push_back(e.m_nId);
}

void CGameArea::DetachWalk()
{
    if (!m_bWalkInPlace)
        return;
    m_bWalkInPlace = false;
    m_walk.clear();
    for (int nList = m_nWalkList; nList < kLiveLists; nList++) {
        const std::vector<CWalkEntry>& order = m_walkOrder[nList];
        for (size_t i = nList == m_nWalkList ? m_nWalkNext : 0; i < order.size(); i++)
            m_walk.push_back({order[i].m_pHint, order[i].m_nId});
    }
}

void CGameArea::SnapshotWalk()
{
    m_walk.clear();
    const bool bLeaving = !m_pendingRemove.empty();
    for (int nList = 0; nList < kLiveLists; nList++)
        for (const CWalkEntry& e : m_walkOrder[nList])
            if (!bLeaving || !IsLeavingNode(m_liveLists[nList], e.m_pos))
                m_walk.push_back({e.m_pHint, e.m_nId});
}

// ---- The tick ----

void CGameArea::AIUpdate()
{
    if (CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr)
        pGame->SetCurrentArea(this);
    UpdateObjectLists();
    m_nEnemySteps[2] = m_nEnemySteps[1];
    m_nEnemySteps[1] = m_nEnemySteps[0];
    m_nEnemySteps[0] = 0;
    m_nAcceleratedSteps = 0;
    const bool bRunning = ClockRunning();
    const uint32_t nCounter = g_pMesoth != nullptr ? g_pMesoth->GetFrameCounter() : 0;
    // Without a removal waiting every entry of the walk order is due its
    // turn, and the walk reads it in place; otherwise it copies the ids
    // that stay first.
    m_walk.clear();
    m_bWalkInPlace = m_pendingRemove.empty();
    if (m_bWalkInPlace) {
        for (m_nWalkList = 0; m_bWalkInPlace && m_nWalkList < kLiveLists; m_nWalkList++) {
            // Nothing changes the array while the walk stays in place.
            const CWalkEntry* pOrder = m_walkOrder[m_nWalkList].data();
            const size_t nCount = m_walkOrder[m_nWalkList].size();
            for (size_t i = 0; i < nCount; i++) {
                // The walk is bound by memory, not work: the object a few
                // turns on is fetched while this one updates. The hint may
                // be stale, which a prefetch takes harmlessly.
                if (i + kWalkAhead < nCount) {
                    const char* pAhead = reinterpret_cast<const char*>(pOrder[i + kWalkAhead].m_pHint);
                    __builtin_prefetch(pAhead);
                    __builtin_prefetch(pAhead + 64);
                }
                m_nWalkNext = i + 1;
                WalkStep(pOrder[i].m_nId, bRunning, nCounter);
                if (!m_bWalkInPlace)
                    break;
            }
        }
        m_bWalkInPlace = false;
    } else {
        SnapshotWalk();
    }
    // What is left after a change on the way, or the copy.
    for (size_t i = 0; i < m_walk.size(); i++) {
        if (i + kWalkAhead < m_walk.size()) {
            const char* pAhead = reinterpret_cast<const char*>(m_walk[i + kWalkAhead].m_pHint);
            __builtin_prefetch(pAhead);
            __builtin_prefetch(pAhead + 64);
        }
        WalkStep(m_walk[i].m_nId, bRunning, nCounter);
    }
    if (m_pScriptRunner != nullptr && m_pScriptRunner->ShouldUpdate(bRunning, nCounter))
        m_pScriptRunner->ProcessAI();
    CheckPendingAreaMoves();
    if (m_bActive != 0)
        UpdatePointer();
    StepCounters();
    StepView();
}

void CGameArea::WalkStep(int32_t nId, bool bRunning, uint32_t nCounter)
{
    // Ids rather than nodes: an object may leave, come back or be deleted
    // by another one before its turn; only one still listed here is due.
    CGameObject* pObject = ResolveIn(nId, this);
    if (pObject != nullptr && pObject->GetListPosition() != nullptr && pObject->ShouldUpdate(bRunning, nCounter))
        pObject->AIUpdate();
}

void CGameArea::StepCounters()
{
    CountDown(m_nBattleCountdown);
    CountDown(m_nSongTimer);
    CountDown(m_nActivationCountdown);
    const uint32_t nInterval = GameTime() / kCounterInterval;
    if (nInterval != m_nCounterInterval) {
        m_nCounterInterval = nInterval;
        Shift(m_nReleases);
        m_nExtensions = 0;
        Shift(m_nProjectiles);
    }
}

// The view's own per-tick step (slow-down, listener, the screen fade).
// Only the area on screen steps it: every loaded area ticks, and the fade
// it advances is the one screen's.
void CGameArea::StepView()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr && pGame->GetVisibleArea() == this)
        m_view.AIUpdate();
}

void CGameArea::PassTime(uint32_t nTicks)
{
    m_nPassedTime += nTicks;
    // A copy of its own: an object's PassTime may reach a tick's walk.
    std::vector<int32_t> ids;
    SnapshotLists(ids);
    for (int32_t nId : ids) {
        if (CGameObject* pObject = ResolveIn(nId, this); pObject != nullptr && pObject->GetListPosition() != nullptr)
            pObject->PassTime(nTicks);
    }
    if (m_pScriptRunner != nullptr)
        m_pScriptRunner->PassTime(nTicks);
}

// ---- State creatures keep ----

void CGameArea::RemoveSelectionCircle(int32_t nId)
{
    auto it = std::find(m_selectionCircles.begin(), m_selectionCircles.end(), nId);
    if (it != m_selectionCircles.end())
        m_selectionCircles.erase(it);
}

void CGameArea::RemoveSightPoints(int32_t nOwnerId)
{
    std::erase_if(m_sightPoints, [&](const CSightPoint& point) {
        if (point.m_nOwnerId != nOwnerId)
            return false;
        m_pVisibility->ClearViewer(point.m_pt, point.m_nOwnerId, 0, point.m_nRange, 0, 1);
        return true;
    });
}

int32_t CGameArea::CellPairIndex(const CPoint& pt) const
{
    if (pt.x < 0 || pt.y < 0 || pt.x >= m_nWidth || pt.y >= m_nHeight)
        return -1;
    const int32_t nPairs = (m_nWidth / CAreaSearchMap::kCellWidth + 2) / 2;
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    return cell.y * nPairs + cell.x / 2;
}

uint8_t* CGameArea::CellByte(const CPoint& pt)
{
    const int32_t nIndex = CellPairIndex(pt);
    if (nIndex < 0)
        return nullptr;
    if (m_cellCounts.empty()) {
        const int32_t nPairs = (m_nWidth / CAreaSearchMap::kCellWidth + 2) / 2;
        m_cellCounts.assign(size_t(nPairs) * size_t(m_nHeight / CAreaSearchMap::kCellHeight + 1), 0);
    }
    return &m_cellCounts[size_t(nIndex)];
}

uint8_t CGameArea::GetCellByte(const CPoint& pt) const
{
    // An untouched map reads 0 everywhere without being sized.
    const int32_t nIndex = CellPairIndex(pt);
    return nIndex >= 0 && size_t(nIndex) < m_cellCounts.size() ? m_cellCounts[size_t(nIndex)] : 0;
}

void CGameArea::SetCellByte(const CPoint& pt, uint8_t n)
{
    if (uint8_t* p = CellByte(pt))
        *p = n;
}

void CGameArea::IncrementCellCount(const CPoint& pt)
{
    uint8_t* p = CellByte(pt);
    if (p != nullptr && (*p >> 4) < 15)
        *p = uint8_t(*p + 0x10);
}

void CGameArea::DecrementCellCount(const CPoint& pt)
{
    uint8_t* p = CellByte(pt);
    if (p != nullptr && (*p >> 4) > 0)
        *p = uint8_t(*p - 0x10);
}

// ---- The area objects' own updates ----

namespace {

void StepAreaObject(CGameAIObject& object, uint32_t& nHighlight)
{
    object.ProcessAI();
    CountDown(nHighlight);
}

}  // namespace

void CGameContainer::AIUpdate() { StepAreaObject(*this, m_nHighlightTime); }
void CGameDoor::AIUpdate() { StepAreaObject(*this, m_nHighlightTime); }
void CGameTrigger::AIUpdate() { StepAreaObject(*this, m_nHighlightTime); }
void CGameTiledObject::AIUpdate() { ProcessAI(); }

bool CGameAmbient::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    return true;
}

bool CGameAreaAnimation::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    return true;
}

bool CGameSpawnPoint::PassTime(uint32_t nTicks)
{
    if (m_nTrackedTime > 0)
        m_nTrackedTime = int32_t(std::max<int64_t>(0, int64_t(m_nTrackedTime) - nTicks));
    return true;
}
