// What a summoning effect is weighed against: a creature built from its
// record and placed in the area directly, as the summoning benchmarks' plain
// side does it.
#pragma once

#include <cstdint>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "resource/ResRef.h"

namespace bench {

inline CGameSprite* BuildAndPlace(CGameArea& area, const std::vector<uint8_t>& record, const char* pszName,
                                  const CPoint& point)
{
    auto* p = new CGameSprite(record.data(), uint32_t(record.size()), 0, -1, 0, 0, 0x7FFFFFFF, -1, -1, 0, pszName);
    CResRef resRef;
    resRef = pszName;
    p->SetResRef(resRef);
    CGameSprite* pNew = area.AdoptActor(p);
    pNew->AddToArea(&area, point, 0, CGameArea::kListFront);
    return pNew;
}

} // namespace bench
