// A creature read from a record and through its first effect pass, as the
// tests of what a rebuild makes of its statistics start from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/ability_effect_writer.h"
#include "creature/cre_writer.h"

namespace passed_creature {

// The record's creature with these effects added to its record; the
// object table owns it.
inline CGameSprite* Read(cre_writer::Creature c, const std::vector<ability_effect_writer::Effect>& effects)
{
    for (const ability_effect_writer::Effect& e : effects)
        c.effects.push_back(ability_effect_writer::Write(e));
    const std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()));
    EXPECT_TRUE(p->IsBuilt());
    p->ProcessEffectList();
    return p;
}

// Another pass, with the rebuild forced.
inline void Rebuild(CGameSprite& s)
{
    s.SetEvaluateEffects(true);
    s.ProcessEffectList();
}

}  // namespace passed_creature
