#pragma once

// The rule fixture with helpers for the character rules: level records,
// specifiers of creatures that are not in the game, and creatures built
// from records.

#include "creature/DerivedStats.h"
#include "game/rule_fixture.h"
#include "script/ObjectPattern.h"

class CharacterRuleTest : public RuleTest {
protected:
    // A level record with the levels of the class parts in record order.
    static CDerivedStats Levels(uint8_t nFirst, uint8_t nSecond = 0, uint8_t nThird = 0)
    {
        CDerivedStats stats;
        stats.m_level1 = nFirst, stats.m_level2 = nSecond, stats.m_level3 = nThird;
        return stats;
    }

    // The specifier of a creature that is not in the game: never dual-classed.
    static CObjectSpecifier Type(uint8_t nClass, uint8_t nRace = 1)
    {
        CObjectSpecifier type;
        type.SetClass(nClass);
        type.SetRace(nRace);
        return type;
    }

    // A creature of the game; its statistics in use carry the record's
    // levels.
    static CGameSprite* Creature(uint8_t nClass, uint32_t nFlags, const uint8_t levels[3], uint32_t nKit = 0x4000,
                                 uint8_t nRace = 1)
    {
        cre_writer::Creature c = Klass(nClass, nKit, nFlags, nRace);
        for (int i = 0; i < 3; i++)
            c.levels[i] = levels[i];
        return RuleTest::Creature(c);
    }
};
