#pragma once

// The selected creatures, in selection order; the first is the group leader
// that orders are given through. Ids, resolved at each use: an id that no
// longer resolves is passed over by every order.
//
// Orders reach the members as object messages (at the head of a queue, or
// at its tail after it is emptied), so that in a session they travel to the
// machine that runs each member.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"

class CGameArea;
class CGameEffect;
class CScriptAction;
class CScriptTrigger;

class CSelectionGroup {
public:
    // Formations 0..11; every member of a formation walks to its own place,
    // but in a formation that walks in file only the leader plans a path and
    // the others walk it behind it (HandOverFormationPath).
    static constexpr int kFormations = 12;
    static constexpr int kFormationPlaces = 6;   // places each formation lays out
    static constexpr int kMinOffsets = 7;        // offsets handed out at least
    static bool IsFileFormation(int16_t nFormation);
    // Offsets of max(7, members) places, in thousandths of a search-map
    // cell, of the formation laid out facing the degrees (0 faces up the
    // screen, growing clockwise; any integer, taken modulo 360). Places past
    // the formation's own continue its last rank further back; outside
    // 0..11 every place is the leader's. nFlag is kept for the callers that
    // pass it.
    void GetFormationOffsets(int16_t nFormation, int32_t nDegrees, int32_t nFlag, std::vector<CPoint>& offsets) const;
    // The degrees of the formation that faces one of the 16 directions.
    // A facing from a script may be any number: worked out in 64 bits, so
    // that the degrees of 0..15 are the same and no other value overflows.
    static int32_t FacingToDegrees(int32_t nFacing) { return int32_t((int64_t(nFacing) + 8) * 360 / 16 % 360); }

    explicit CSelectionGroup(int32_t nLeader = -1)
    {
        if (nLeader != -1)
            m_ids.push_back(nLeader);
    }

    // The first id, -1 when the group is empty.
    int32_t GetLeader() const { return m_ids.empty() ? -1 : m_ids.front(); }
    const std::vector<int32_t>& GetIdArray() const { return m_ids; }
    int32_t GetCount() const { return int32_t(m_ids.size()); }
    bool IsEmpty() const { return m_ids.empty(); }
    bool Contains(int32_t nId) const;
    // Appends the id unless it is already a member.
    void AddMember(int32_t nId);
    // Takes the id out; nothing when it is no member.
    void RemoveMember(int32_t nId);
    void RemoveId(int32_t nId) { RemoveMember(nId); }
    // Empties the group and marks it changed.
    void RemoveAll()
    {
        m_ids.clear();
        m_bChanged = 1;
    }
    bool IsChanged() const { return m_bChanged != 0; }
    void ClearChanged() { m_bChanged = 0; }

    // ---- Orders (area/GroupOrders.cpp) ----
    // Every member gets the action (the first member pFirst instead, when
    // given), after its queue is emptied with bClear, else at its tail.
    void QueueAction(const CScriptAction& action, bool bClear, const CScriptAction* pFirst);
    // One member attacks the target (action 3); several first take it on
    // by turns (action 94), then attack.
    void OrderAttack(int32_t nTarget);
    // Whether the leader is a creature this player may command.
    bool IsLeaderControllable() const;
    // The move to a ground point in the game's formation, turned toward the
    // facing (0..15): each member walks to its place's cell, or the nearest
    // cell it fits, and turns; bQueued puts the walk behind what it does
    // now, else it replaces it. In a formation that walks in file only the
    // leader is ordered (action 88).
    void OrderFormationMove(CGameArea* pArea, const CPoint& pt, int16_t nFacing, bool bQueued);
    // The leader's path of a walk in file, handed to the others when the
    // walk starts (nodes of nCount, the leader's destination and position):
    // member k (counting resolved ones, the leader 0) walks to the leader's
    // start, then along a copy of the path, released by the one before it.
    void HandOverFormationPath(const uint32_t* pNodes, int32_t nCount, int32_t nDestX, int32_t nDestY, int32_t nLeaderX,
                               int32_t nLeaderY, int32_t bQueued);
    // Two actions for one member, in this order: at the head of its queue,
    // emptied first, the member interrupted (bClear); else at its tail.
    static void GiveOrder(int32_t nId, const CScriptAction& first, const CScriptAction& second, bool bClear);
    // The direction (0 down the screen, counting clockwise to 15) from one
    // point to another, by the slopes of the isometric view; 0 for one point.
    static int32_t GetDirection(const CPoint& from, const CPoint& to);
    // Every member stops walking.
    void FreePaths();
    // Every member gets a copy of the trigger or of the effect.
    void AddTriggerToAll(const CScriptTrigger& trigger);
    void AddEffectToAll(const CGameEffect& effect);
    // Party members first, in portrait order; the others after them, in
    // the order they had.
    void SortByPartyOrder();

private:
    std::vector<int32_t> m_ids;  // selected ids, leader first
    uint8_t m_bChanged = 0;      // membership changed since the flag was cleared
};
