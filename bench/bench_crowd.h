#pragma once

// A crowd of plain creatures for the benchmarks that search or strike many.

#include <cstdint>
#include <vector>

#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"

// Plain creatures on a lattice of 64 by 48 pixels, 16 a row, owned by the
// area and listed before the first tick.
inline void AddCrowd(CGridArea& grid, int nCreatures)
{
    cre_writer::Creature c;
    const std::vector<uint8_t> bytes = cre_writer::Write(c);
    for (int n = 0; n < nCreatures; n++) {
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "crowd");
        pSprite->AddToArea(&grid.m_area, CPoint(32 + 64 * (n % 16), 32 + 48 * (n / 16)), 0, CGameArea::kListFront);
        grid.m_area.AdoptActor(pSprite);
    }
    grid.m_area.UpdateObjectLists();
}
