#pragma once

// The selected creatures, in selection order; the first is the group leader
// that orders are given through. Ids, resolved at each use.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"

class CSelectionGroup {
public:
    static constexpr int kFormationPlaces = 6;
    static constexpr int kFormations = 7;
    // One offset per party place, in thousandths of a search-map cell, of
    // the formation (0..6; others stand every place on the leader's) turned
    // by the degrees. nFlag is kept for the callers that pass it.
    static void GetFormationOffsets(int16_t nFormation, int32_t nDegrees, int32_t nFlag, std::vector<CPoint>& offsets);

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

private:
    std::vector<int32_t> m_ids;  // selected ids, leader first
    uint8_t m_bChanged = 0;      // membership changed since the flag was cleared
};
