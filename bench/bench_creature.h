// The creature record the creature benchmarks read: 20 known and 30
// memorised spells over three levels, 30 items in slots 5..34 and 40
// effects (every other one permanent), each named OSPLn, OITEMn.
#pragma once

#include <string>

#include "creature/cre_writer.h"

namespace bench {

inline cre_writer::Creature CreatureWithEverySection()
{
    cre_writer::Creature c;
    c.effectVersion = 1;
    for (int i = 0; i < 20; i++)
        c.known.push_back({"OSPL" + std::to_string(i), uint16_t(i % 9), 1});
    for (uint16_t nLevel = 0; nLevel < 3; nLevel++)
        c.infos.push_back({nLevel, 10, 10, 1, uint32_t(10 * nLevel), 10});
    for (int i = 0; i < 30; i++)
        c.memorized.push_back({"OSPL" + std::to_string(i % 20), 1, 0});
    for (int i = 0; i < 30; i++) {
        c.items.push_back({"OITEM" + std::to_string(i), 0, {1, 0, 0}, 1});
        c.slots[i + 5] = uint16_t(i);
    }
    for (int i = 0; i < 40; i++)
        c.effects.push_back(cre_writer::Effect264(uint32_t(100 + i), i % 2 == 0 ? 0 : 9, uint32_t(i)));
    return c;
}

}  // namespace bench
