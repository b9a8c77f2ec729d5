#pragma once

// What a creature's orders wait on: the action-bar button that waits for
// targets, the points and objects picked for it, and the memorised spells
// that an order can spend. The order itself goes to the creature's queue.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "script/Script.h"

// The use data of an action-bar button.
struct CButtonUse {
    uint16_t m_nKind = 0;     // 2 attack-like, 3 special ability, 4 item, 5 cast at once, else a spell
    uint16_t m_nNumber1 = 0;  // the button's two numbers
    uint16_t m_nNumber2 = 0;
    CResRef m_resRef;         // spell, item or ability
};

class CSpriteOrders {
public:
    // A spell cast at once: at a point, or at an object (-1 for a point).
    struct CCast {
        CResRef m_spell;        // what was cast
        CPoint m_point;         // where
        int32_t m_nTarget = -1; // at whom
    };

    // Takes one memorised copy of the spell; false when none is left.
    bool SpendMemorizedSpell(const CResRef& spell)
    {
        auto it = std::find(m_memorized.begin(), m_memorized.end(), spell);
        if (it == m_memorized.end())
            return false;
        m_memorized.erase(it);
        return true;
    }
    void CastSpellAtPoint(const CResRef& spell, const CPoint& pt) { m_casts.push_back({spell, pt, -1}); }
    void CastSpell(const CResRef& spell, int32_t nTarget) { m_casts.push_back({spell, CPoint(-1, -1), nTarget}); }
    void UpdateSpellState() { m_nSpellStateUpdates++; }

    CButtonUse m_pendingButton;          // the order that waits for targets
    int32_t m_nPendingAbility = 0;       // special ability being aimed
    std::vector<CPoint> m_points;        // points picked for the order
    std::vector<int32_t> m_targets;      // objects picked for the order
    std::vector<CResRef> m_memorized;    // spells memorised and castable
    std::vector<CCast> m_casts;          // spells cast at once
    int32_t m_nSpellStateUpdates = 0;    // spell-state refreshes
};
