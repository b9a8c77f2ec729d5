#pragma once

// The arrival every summoned creature goes through, whatever brought it.

#include <cstdint>

class CGameArea;
class CGameEffect;
class CGameSprite;
class CResRef;
class CVisGame;
struct CPoint;

// Whether a party member's summon is refused for a limit; the member says
// which (feedback 51: 1 the celestial limit, 0 the normal one). With
// bTellBoth a celestial limit met does not keep the normal one untold.
bool SummonLimitReached(CVisGame& game, CGameSprite& summoner, const CResRef& resRef, bool bTellBoth = false);
// The unsummon that sends the creature away when the summon's time (an end
// time in ticks) is up, first parameter 1 so that its leaving is told.
CGameEffect* MakeTimedUnsummon(uint32_t nEndTime);
// The side goes into the live specifier and both saved ones; the record
// keeps the first saved one with the new side.
void SetSummonSide(CGameSprite& creature, uint8_t nSide);

// The area list a creature brought in enters: the back list for the dead
// whose animation lies down there, else its animation's kind (flying ones
// above the rest).
uint8_t SummonListKind(CGameSprite& creature);

// Gives a creature just placed in the area its arrival, timed by the
// arrival's name (compared without regard to case): a hold effect (opcode
// 271) that lasts the arrival, a flash (opcode 215 of "SPGFLSH1") that
// starts shortly before the hold ends (none for "NONE"), and the arrival's
// visual at the cell, here and for the other players. An empty name brings
// the creature in a burst (projectile number 144) instead. Nothing for a
// null area. cell is the search-map cell the creature stands on.
void StartSummoningAnimation(const CResRef& name, const CPoint& cell, CGameSprite* pCreature, CGameArea* pArea);
