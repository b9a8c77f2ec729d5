#include "script/GameAIObject.h"

// Action bodies that act on creatures made, items moved and spells cast.

bool CGameAIObject::RunCreationAction(int16_t nId, int16_t& nResult)
{
    (void)nResult;
    switch (nId) {
    default:
        return false;
    }
}
