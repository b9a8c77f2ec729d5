#pragma once

// Writes 2DA and IDS texts for tests, and the rule-table fixture set: about
// forty rule tables whose cells the rule tests read, each with a cell that
// tells it apart. The generated installation carries the same set.

#include <string>
#include <utility>
#include <vector>

#include "app/install/script_tables.h"

namespace rule_tables {

using Row = std::vector<std::string>;  // the row name, then its cells

// A 2DA text: signature, default cell, column names, rows.
std::string TwoDA(const std::string& strDefault, const Row& columns, const std::vector<Row>& rows);

// An IDS text: a header, then "<number> <word>" lines.
std::string Ids(const std::vector<std::pair<int, std::string>>& entries);

struct Table {
    std::string file;  // file name with its extension
    std::string text;
};

// "KitList" with n rows: row 0 a placeholder, row i (from 1) the kit KIT<i>
// of class (i % 4) + 1 whose ability table is KAB<i> and whose class-kit
// number is 100 + i.
std::string KitList(int nRows);

// A kit's ability table: its one cell names it.
std::string KitAbilities(int nKit);

// "WeapProf": row LONGSWORD (id 89) with 5 points for the fighter (column
// 4), 2 for the thief (6), 3 for the berserker (29), 1 for the
// fighter/mage (11), 0 elsewhere; row DAGGER (id 90) without points.
std::string WeaponProficiencies();

// "LVLModWM": the row of spell level nSpellLevel holds nChange in all 20
// roll columns, every other row 0.
std::string WildMagicLevels(int nSpellLevel, int nChange);

// The character-rule tables (character_tables.h).
std::vector<Table> CharacterTables();

std::vector<Table> FixtureSet();

}  // namespace rule_tables

#include "game/character_tables.h"
