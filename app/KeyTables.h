#pragma once

// The two default key tables that screens fill their key records with: the
// full set of the game screens and the short set of the simple screens.
// Which key does what is each screen's own business; these sets only say
// which keys the event pump reports and how their repeats are thinned out.

#include "app/Engine.h"

// Records in the full set. Screens that do without keypad Enter, Page Down
// and Page Up fill and report only the first kFullKeysShort of them.
constexpr int kFullKeys = 98;
constexpr int kFullKeysShort = 95;
constexpr int kShortKeys = 5;

// Fills the first nCapacity records of pTable with the full set, in order.
void InitKeyTableFull(CKeyInfo* pTable, int nCapacity);
// Fills the first nCapacity (at most 5) records with the short set.
void InitKeyTableShort(CKeyInfo* pTable, int nCapacity = kShortKeys);
