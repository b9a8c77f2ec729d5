#include "script/GameAIObject.h"

// Action bodies that act on other objects: messages, doors, regions, spawn points and text.

bool CGameAIObject::RunObjectAction(int16_t nId, int16_t& nResult)
{
    (void)nResult;
    switch (nId) {
    default:
        return false;
    }
}
