// The creature the rebuild benchmarks work on: a fifth-level fighter built
// from a record, outside the party, every ability with a row of the rule
// tables to read, wearing n armour-class effects that write into the bonus
// block on every rebuild. Its first evaluation is done, out of the rounds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"

namespace bench {

inline CGameSprite* CreatureWearingEffects(int nEffects)
{
    cre_writer::Creature c;
    c.klass = 2;
    c.levels[0] = 5;
    c.hitPoints = 40, c.maxHitPoints = 40;
    // Strength 18/50, intelligence, wisdom, dexterity 16, constitution 16,
    // charisma.
    const uint8_t abilities[7] = {18, 50, 12, 11, 16, 16, 10};
    std::copy(std::begin(abilities), std::end(abilities), c.abilities);
    c.xp = 20000;
    const std::vector<uint8_t> record = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
    for (int i = 0; i < nEffects; i++) {
        CItemEffectRecord effect;
        InitItemEffect(effect, 0);
        effect.m_nParam1 = 1;
        effect.m_nTiming = 2;  // while worn: applied on every rebuild
        pSprite->GetEquippedEffectList().AddEffect(
            CGameEffect::DecodeEffect(effect, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    }
    pSprite->ProcessEffectList();
    return pSprite;
}

}  // namespace bench
