#pragma once

// The arrival every summoned creature goes through, whatever brought it.

#include <cstdint>

class CGameArea;
class CGameSprite;
class CResRef;
struct CPoint;

// The area list a creature brought in enters: the back list for the dead
// whose animation lies down there, else its animation's kind (flying ones
// above the rest).
uint8_t SummonListKind(CGameSprite& creature);

// Gives a creature just placed in the area its arrival effects, timed by
// the arrival's name (compared without regard to case): a hold effect
// (opcode 271) that lasts the arrival, and, for every name but "NONE", a
// flash (opcode 215 of "SPGFLSH1") that starts shortly before the hold
// ends. Nothing for a null area or an empty name. cell is the search-map
// cell the creature stands on. The arrival's own animation is not shown.
void StartSummoningAnimation(const CResRef& name, const CPoint& cell, CGameSprite* pCreature, CGameArea* pArea);
