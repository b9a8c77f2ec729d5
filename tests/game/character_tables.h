#pragma once

// The character-rule tables of the fixture set: level-up gains, hit points,
// saving throws, THAC0, backstab, thief-skill modifiers, spell slots,
// experience, lore and the small class queries. Values are invented; each
// test comment names the cells it relies on.

#include <string>
#include <vector>

#include "game/rule_tables.h"

namespace character_tables {

using rule_tables::Row;
using rule_tables::Table;
using rule_tables::TwoDA;

Row Levels(int nCount);

// Rows are the save kinds, columns levels 1..20; a cell is the kind's base
// minus the level.
std::string SaveTable(const int bases[5]);

// Rows are class keys, columns levels 1..20; a cell is the key's base
// minus the level.
std::string Thac0Table();

// THIEF: 1 + (level + 3) / 4; ASSASIN one more; FIGHTER 0. Default 1.
std::string BackstabTable();

// One die per level; a level row of "0 0 m" gives m hit points.
std::string HitPointTable(const std::string& sides, int nFixedFrom, const std::string& fixed);

// Rows constitution 1..25 in order (read by name and by index).
// WARRIOR: con - 14 from 15; OTHER: 1 at 16, 2 from 17; MIN_ROLL: con - 19
// from 20; FATIGUE: 100 + con.
std::string ConBonusTable();

// Rows by position, from a first row name on: cell n of row r is
// (n + 1) * 100 + first + r.
std::string IndexedTable(int nFirst, int nRows, int nColumns);

// One row of n columns: cell i is f(i + 1).
template <class F>
inline std::string OneRow(int nColumns, F f)
{
    Row columns, row = {"0"};
    for (int i = 1; i <= nColumns; i++) {
        columns.push_back(std::to_string(i));
        row.push_back(std::to_string(f(i)));
    }
    return TwoDA("0", columns, {row});
}

// The auto-pick grid: cell (level column x, row y) is "APL<x+1>R<y>".
std::string AutoPickTable();

std::vector<Table> Tables();

}  // namespace character_tables

namespace rule_tables {

std::vector<Table> CharacterTables();

}  // namespace rule_tables
