// A creature built from a record and standing in an area, which owns it:
// what the tests of action bodies start from.
#pragma once

#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"

namespace area_creature {

// The creature of the record, named pszName, at pt on the area's front
// list; the area's lists brought up to date.
inline CGameSprite* Enter(CGameArea& area, CPoint pt, const cre_writer::Creature& c, const char* pszName)
{
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszName);
    p->AddToArea(&area, pt, 0, 0);
    area.AdoptActor(p);
    area.UpdateObjectLists();
    return p;
}

}  // namespace area_creature
