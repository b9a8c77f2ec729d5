// A creature whose probe actions only count their runs, so that the tests
// of the AI step and its script slice see which actions the step ran.
#pragma once

#include <cstdint>
#include <vector>

#include "creature/GameSprite.h"
#include "script/Script.h"

namespace probe_sprite {

constexpr uint16_t kQuick = 61;     // instant, ends at once
constexpr uint16_t kAgain = 62;     // instant, queues itself again and ends
constexpr uint16_t kHold = 63;      // instant, goes on (0)
constexpr uint16_t kHoldOpen = 64;  // instant, goes on and may be interrupted (1)
constexpr uint16_t kLong = 40;      // not instant, goes on and may be interrupted

inline CScriptAction Act(uint16_t nId, CPoint pt = CPoint(-1, -1))
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetDest(pt.x, pt.y);
    return action;
}

class CProbeSprite : public CGameSprite {
public:
    using CGameSprite::CGameSprite;
    int16_t ExecuteAction() override
    {
        const uint16_t nId = uint16_t(GetCurrentAction().GetActionId());
        m_runs.push_back(nId);
        int16_t nResult = kActionDone;
        if (nId == kAgain)
            InsertAction(Act(kAgain));
        else if (nId == kHold)
            nResult = kActionRunning;
        else if (nId == kLong || nId == kHoldOpen)
            nResult = kActionInterruptible;
        SetActionResult(nResult);
        return nResult;
    }
    std::vector<uint16_t> m_runs;
};

}  // namespace probe_sprite
