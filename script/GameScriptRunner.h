#pragma once

// A scriptable object without a body or a place of its own in an area: it
// carries a script and runs it through the normal AI step. An area makes
// one for its script when it loads (type 0x61); the game makes one for its
// own script when a new game state is set up (type 0x71).

#include "script/GameAIObject.h"

class CGameScriptRunner : public CGameAIObject {
public:
    // A runner of the type (0x61 or 0x71) registered in the object table;
    // null, with nothing left behind, when the table refuses it. The caller
    // owns the runner.
    static CGameScriptRunner* Create(uint8_t nType);

    // A runner never keeps the game from being saved.
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override;
    // Time that passes at once leaves its timers as they are.
    bool PassTime(uint32_t nTicks) override
    {
        (void)nTicks;
        return true;
    }

private:
    CGameScriptRunner() = default;
};
