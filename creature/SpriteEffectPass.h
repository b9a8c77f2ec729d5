#pragma once

// Small helpers shared by the effect pass and the effect intake of the
// creature (creature/SpriteEffectPass.cpp, creature/SpriteAddEffect.cpp).

#include <cstdint>

class CGameEffect;
class CGameSprite;
class CObjectMessage;

// Hands the message to the game's message handler, which owns it from then
// on; without a handler (no application) the message is deleted.
void PostSpriteMessage(CObjectMessage* pMessage);
// A rule table's cell at (column, row) read as a number; 0 without the
// table, the table's default for a cell it lacks. The name is a literal
// (a text that never changes at its address): lookups are kept by it.
int32_t ReadRuleCell(const char* pszTable, int nColumn, int nRow);
// The world clock's time in ticks, and whether it runs; 0 and false
// without a game.
uint32_t WorldTime();
// The creature still has the identity every object starts with (the
// stand-in identifiers, no id of its own): it takes no effects.
bool IsUnassignedTarget(const CGameSprite& sprite);
bool IsWorldClockRunning();
// The game's mode word, 0 without a game.
int32_t CurrentGameMode();
// The id is a party member's.
bool IsInParty(int32_t nId);
// A fresh effect of that opcode from the factory, made by the creature at
// its position with no target point.
CGameEffect* MakeOwnEffect(const CGameSprite& self, uint16_t nOpcode, uint16_t nTiming, uint32_t nDuration,
                           uint32_t nParam1, uint32_t nParam2);
