#pragma once

// Helpers the area's sources share: distances with y scaled by 4/3, so
// that the ellipse of the isometric view counts as a circle, the resolving
// of listed ids and the game's clock.

#include <cstdint>

#include "area/GameArea.h"
#include "game/ObjectTable.h"
#include "script/GameObject.h"

class CGameSprite;

namespace AreaSearch {

// Squared distance with y scaled by 4/3.
inline int64_t Distance2(const CPoint& a, const CPoint& b)
{
    int64_t dx = int64_t(a.x) - b.x;
    int64_t dy = (int64_t(a.y) - b.y) * 4 / 3;
    return dx * dx + dy * dy;
}

inline bool InRange(const CPoint& a, const CPoint& b, int32_t nRange)
{
    // Most objects of a search lie far off along x alone; that test needs
    // no products.
    const int64_t dx = int64_t(a.x) - b.x;
    if (nRange < 0 || dx > nRange || -dx > nRange)
        return false;
    return Distance2(a, b) <= int64_t(nRange) * nRange;
}

inline CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

// The listed object, when it still stands in the area: a list may keep the
// id of an object that has left it until the lists are applied.
inline CGameObject* ResolveIn(int32_t nId, const CGameArea* pArea)
{
    CGameObject* pObject = Resolve(nId);
    return pObject != nullptr && pObject->GetArea() == pArea ? pObject : nullptr;
}

// The creature of an id, or nullptr when the id names none.
CGameSprite* ResolveSprite(int32_t nId);

// The game's clock: its time, and whether it runs (0 and no without a game).
uint32_t GameTime();
bool ClockRunning();

}  // namespace AreaSearch
