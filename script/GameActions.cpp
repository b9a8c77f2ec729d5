#include "script/GameAIObject.h"

// Action bodies that act on the game, its clock, variables, the view and the flow of play.

bool CGameAIObject::RunGameAction(int16_t nId, int16_t& nResult)
{
    (void)nResult;
    switch (nId) {
    default:
        return false;
    }
}
