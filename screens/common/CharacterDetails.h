#pragma once

// What the screens that show a character's details share: the six
// abilities, and the belongings (a heading, the names of the items in the
// equipment slots, the fist's slot left out, then the known wizard and
// priest spells by their generic names for the classes that cast them).

class CGameSprite;
class CScreenBase;
class CUIControlTextDisplay;

namespace screen_common {

// "Strength: 18/00" style lines: strength (with the exceptional value
// modulo 100 when it is 18 and the value is not 0), dexterity,
// constitution, intelligence, wisdom and charisma of the base record.
void AppendAbilities(CScreenBase& screen, CUIControlTextDisplay* pText, const CGameSprite& sprite);

// For a class that casts from a book, an empty line and the book's heading
// come first when it knows a first-level spell; its spells of every level
// whose resource exists follow either way.
void AppendBelongings(CScreenBase& screen, CUIControlTextDisplay* pText, CGameSprite& sprite);

}  // namespace screen_common
