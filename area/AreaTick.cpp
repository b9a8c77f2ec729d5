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

// Fetches the first two cache lines of the object, where the walk reads
// its table, id, area and node. (A third line for the rest of the base,
// when it starts late in a line, measured slower than the miss it saves.)
void PrefetchWalkObject(const CGameObject* pObject)
{
    const char* p = reinterpret_cast<const char*>(pObject);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
}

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
    ApplyObjectLists();
    SettleWalkOrder();
}

// The apply proper: the entries of the nodes it frees stay in the walk
// order, dead, for the caller to settle.
void CGameArea::ApplyObjectLists()
{
    DetachWalk();
    SettleWalkOrder();
    if (!m_pendingRemove.empty())
        MarkDeadEntries();
    for (const CPendingRemove& r : m_pendingRemove)
        m_liveLists[r.m_nList].RemoveAt(r.m_pos);
    m_pendingRemove.clear();
    // An object told its node may queue more: those wait for the next apply.
    m_applying.swap(m_pendingAdd);
    // A load brings its objects all at once: each walk order grows once for
    // them rather than doubling its way there, copying itself each time.
    size_t nJoining[kLiveLists] = {};
    for (const CPendingAdd& a : m_applying)
        nJoining[a.m_nList]++;
    for (int n = 0; n < kLiveLists; n++) {
        std::vector<CWalkEntry>& order = m_walkOrder[n];
        if (order.size() + nJoining[n] > order.capacity())
            order.reserve(std::max(order.size() + nJoining[n], 2 * order.capacity()));
    }
    for (const CPendingAdd& a : m_applying) {
        CGameObject* pObject = ResolveIn(a.m_nId, this);
        if (pObject == nullptr || pObject->GetListNode() != nullptr || pObject->GetListKind() != a.m_nList)
            continue;
        const POSITION pos = m_liveLists[a.m_nList].AddTail(intptr_t(a.m_nId));
        const uint8_t nType = pObject->GetOwnObjectType();
        m_walkOrder[a.m_nList].push_back({pos, pObject, a.m_nId, nType});
        m_nWalkSprites[a.m_nList] += nType == CGameObject::kTypeSprite ? 1 : 0;
        pObject->SetListNode(pos);
    }
    m_applying.clear();
}

namespace {

uint32_t WalkSlotOf(int32_t nId)
{
    return uint32_t(nId >> 16) & 0x7FFF;
}

// Where a freed node's probe starts in the table of freed nodes (its size
// a power of two, nMask one less).
size_t DeadNodeProbe(POSITION pos, size_t nMask)
{
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(pos)) >> 4) * 0x9E3779B97F4A7C15ull >> 40) & nMask;
}

}  // namespace

// Notes the entries of the nodes about to be freed, while no other entry
// can share a node with them: an addition of this apply may take a freed
// node again, but its entry stands past m_nDeadBefore.
void CGameArea::MarkDeadEntries()
{
    constexpr size_t kSlotWords = (size_t(CObjectTable::kCapacity) + 1 + 63) / 64;
    if (m_leavingSlots.empty())
        m_leavingSlots.assign(kSlotWords, 0);
    // The freed nodes by open addressing, at most a quarter full: a lookup
    // mostly meets its node or an empty place at once.
    size_t nSize = 64;
    while (nSize < 4 * m_pendingRemove.size())
        nSize *= 2;
    m_deadNodes.assign(nSize, nullptr);
    for (const CPendingRemove& r : m_pendingRemove) {
        const uint32_t nSlot = WalkSlotOf(r.m_nId);
        m_leavingSlots[nSlot / 64] |= uint64_t(1) << (nSlot % 64);
        m_deadSlots.push_back(nSlot);
        size_t n = DeadNodeProbe(r.m_pos, nSize - 1);
        while (m_deadNodes[n] != nullptr)
            n = (n + 1) & (nSize - 1);
        m_deadNodes[n] = r.m_pos;
        m_nDeadBefore[r.m_nList] = m_walkOrder[r.m_nList].size();
    }
    m_bDeadEntries = true;
    m_bDeadNoted = false;
}

// Only an entry whose table slot a removal names is looked up among the
// freed nodes: the slot bits lie in one small array.
bool CGameArea::IsDeadEntry(int nList, size_t nAt) const
{
    if (nAt >= m_nDeadBefore[nList])
        return false;
    const CWalkEntry& e = m_walkOrder[nList][nAt];
    const uint32_t nSlot = WalkSlotOf(e.m_nId);
    if ((m_leavingSlots[nSlot / 64] >> (nSlot % 64) & 1) == 0)
        return false;
    const size_t nMask = m_deadNodes.size() - 1;
    for (size_t n = DeadNodeProbe(e.m_pos, nMask);; n = (n + 1) & nMask) {
        if (m_deadNodes[n] == e.m_pos)
            return true;
        if (m_deadNodes[n] == nullptr)
            return false;
    }
}

void CGameArea::SettleWalkOrder()
{
    if (!m_bDeadEntries)
        return;
    for (int nList = 0; nList < kLiveLists; nList++) {
        if (m_nDeadBefore[nList] == 0)
            continue;
        std::vector<uint32_t>& at = m_deadAt[nList];
        if (!m_bDeadNoted) {
            at.clear();
            const CWalkEntry* pOrder = m_walkOrder[nList].data();
            const uint64_t* pBits = m_leavingSlots.data();
            for (size_t i = 0; i < m_nDeadBefore[nList]; i++) {
                const uint32_t nSlot = WalkSlotOf(pOrder[i].m_nId);
                if ((pBits[nSlot / 64] >> (nSlot % 64) & 1) != 0 && IsDeadEntry(nList, i))
                    at.push_back(uint32_t(i));
            }
        }
        std::vector<CWalkEntry>& order = m_walkOrder[nList];
        for (uint32_t nAt : at) {
            m_nWalkSprites[nList] -= order[nAt].m_nType == CGameObject::kTypeSprite ? 1 : 0;
            order[nAt] = {nullptr, nullptr, kWalkHole, CGameObject::kTypeNone};
        }
        m_nWalkHoles[nList] += at.size();
        if (4 * m_nWalkHoles[nList] > order.size()) {
            std::erase_if(order, [](const CWalkEntry& e) { return e.m_nId == kWalkHole; });
            m_nWalkHoles[nList] = 0;
        }
    }
    ClearDeadEntries();
}

void CGameArea::ClearDeadEntries()
{
    for (uint32_t nSlot : m_deadSlots)
        m_leavingSlots[nSlot / 64] = 0;
    m_deadSlots.clear();
    m_deadNodes.clear();
    for (int nList = 0; nList < kLiveLists; nList++) {
        m_nDeadBefore[nList] = 0;
        m_deadAt[nList].clear();
    }
    m_bDeadEntries = false;
    m_bDeadNoted = false;
}

void CGameArea::ForgetWalkOrder()
{
    DetachWalk();
    ClearDeadEntries();
    for (std::vector<CWalkEntry>& order : m_walkOrder)
        order.clear();
    for (int nList = 0; nList < kLiveLists; nList++) {
        m_nWalkHoles[nList] = 0;
        m_nWalkSprites[nList] = 0;
    }
}

void CGameArea::SnapshotLists(std::vector<int32_t>& ids) const
{
    ids.clear();
    // Without a removal waiting no node reads kLeaving.
    const bool bLeaving = !m_pendingRemove.empty();
    for (int nList = 0; nList < kLiveLists; nList++) {
        const std::vector<CWalkEntry>& order = m_walkOrder[nList];
        for (size_t i = 0; i < order.size(); i++)
            if (IsLiveWalkEntry(nList, i, bLeaving))
                ids.push_back(order[i].m_nId);
    }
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
            if (IsLiveWalkEntry(nList, i, false))
                m_walk.push_back({order[i].m_pHint, order[i].m_nId, order[i].m_nType});
    }
}

void CGameArea::SnapshotWalk()
{
    m_walk.clear();
    const bool bLeaving = !m_pendingRemove.empty();
    for (int nList = 0; nList < kLiveLists; nList++) {
        const std::vector<CWalkEntry>& order = m_walkOrder[nList];
        for (size_t i = 0; i < order.size(); i++)
            if (IsLiveWalkEntry(nList, i, bLeaving))
                m_walk.push_back({order[i].m_pHint, order[i].m_nId, order[i].m_nType});
    }
}

// ---- The tick ----

void CGameArea::AIUpdate()
{
    if (CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr)
        pGame->SetCurrentArea(this);
    ApplyObjectLists();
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
            // Nothing changes the array while the walk stays in place: a
            // change first detaches the walk, and settles the dead entries.
            const CWalkEntry* pOrder = m_walkOrder[m_nWalkList].data();
            const size_t nCount = m_walkOrder[m_nWalkList].size();
            const size_t nDeadBefore = m_nDeadBefore[m_nWalkList];
            const uint64_t* pDeadBits = m_leavingSlots.data();
            for (size_t i = 0; i < nCount; i++) {
                // The walk is bound by memory, not work: the object a few
                // turns on is fetched while this one updates. The hint may
                // be stale, which a prefetch takes harmlessly.
                if (i + kWalkAhead < nCount) {
                    PrefetchWalkObject(pOrder[i + kWalkAhead].m_pHint);
                    CObjectTable::PrefetchSlot(pOrder[i + kWalkAhead].m_nId);
                }
                m_nWalkNext = i + 1;
                // The slot bit first, in place: the lookup among the freed
                // nodes is for the few entries whose slot a removal names.
                if (pOrder[i].m_nId == kWalkHole)
                    continue;
                const uint32_t nSlot = WalkSlotOf(pOrder[i].m_nId);
                if (i < nDeadBefore && (pDeadBits[nSlot / 64] >> (nSlot % 64) & 1) != 0 &&
                    IsDeadEntry(m_nWalkList, i)) {
                    m_deadAt[m_nWalkList].push_back(uint32_t(i));
                    continue;
                }
                WalkStep(pOrder[i].m_nId, pOrder[i].m_nType, bRunning, nCounter);
                if (!m_bWalkInPlace)
                    break;
            }
        }
        // Read through to the end, the walk saw every dead entry.
        m_bDeadNoted = m_bWalkInPlace && m_bDeadEntries;
        m_bWalkInPlace = false;
    } else {
        SnapshotWalk();
    }
    SettleWalkOrder();
    // What is left after a change on the way, or the copy.
    for (size_t i = 0; i < m_walk.size(); i++) {
        if (i + kWalkAhead < m_walk.size()) {
            PrefetchWalkObject(m_walk[i + kWalkAhead].m_pHint);
            CObjectTable::PrefetchSlot(m_walk[i + kWalkAhead].m_nId);
        }
        WalkStep(m_walk[i].m_nId, m_walk[i].m_nType, bRunning, nCounter);
    }
    if (m_pScriptRunner != nullptr && m_pScriptRunner->ShouldUpdate(bRunning, nCounter))
        m_pScriptRunner->ProcessAI();
    CheckPendingAreaMoves();
    if (m_bActive != 0)
        UpdatePointer();
    StepCounters();
    StepView();
}

void CGameArea::WalkStep(int32_t nId, uint8_t nType, bool bRunning, uint32_t nCounter)
{
    // Ids rather than nodes: an object may leave, come back or be deleted
    // by another one before its turn; only one still listed here is due.
    CGameObject* pObject = ResolveIn(nId, this);
    if (pObject == nullptr || pObject->GetListNode() == nullptr)
        return;
    // Creatures alone have an update test of their own; every other object
    // keeps the base test, which runs here without the virtual call.
    const bool bDue = nType == CGameObject::kTypeSprite ? pObject->ShouldUpdate(bRunning, nCounter)
                                                        : pObject->IsDueByMask(bRunning, nCounter);
    if (bDue)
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
