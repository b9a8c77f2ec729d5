#pragma once

// Helpers of the tests that fill and read an object's action queue; a test
// fixture takes them in as a base.

#include <cstdint>
#include <vector>

#include "script/GameAIObject.h"
#include "script/Script.h"

struct CQueueHelpers {
    // An action of that id and flags, everything else default.
    static CScriptAction Action(uint16_t nId, int32_t nFlags = 0)
    {
        CScriptAction action;
        action.SetActionId(nId);
        action.SetFlags(nFlags);
        return action;
    }

    // The ids of the queued actions, head first.
    static std::vector<int16_t> QueuedIds(const CGameAIObject& object)
    {
        std::vector<int16_t> ids;
        for (int n = 0; n < object.GetQueueLength(); n++)
            ids.push_back(object.GetQueuedAction(n).GetActionId());
        return ids;
    }
};
