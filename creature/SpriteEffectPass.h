#pragma once

// Small helpers shared by the effect pass and the effect intake of the
// creature (creature/SpriteEffectPass.cpp, creature/SpriteAddEffect.cpp).
//
// The functions every effect pass runs (its steps, the rebuild's block
// operations, the list walk and the most common apply) are marked
// [[gnu::hot]] where they are defined: the compiler gathers them in one
// stretch of the program, so that a pass runs through fewer code lines and
// pages than when its steps lie scattered among the rest of the creature's
// code. A function the pass stops calling should lose the mark.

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
// One column of one rule table read by row, the last reading kept: the
// effect pass reads the same cell on every rebuild of every creature. The
// reading holds while the game's rules are the same object and no table
// has changed since (C2DArray::GetContentGeneration). One per thread and
// call site (a literal name).
class CRuleCellMemo {
public:
    CRuleCellMemo(const char* pszTable, int nColumn) : m_pszTable(pszTable), m_nColumn(nColumn) {}
    // ReadRuleCell(table, column, nRow).
    int32_t Read(int nRow);

private:
    const char* m_pszTable;
    int m_nColumn;
    const void* m_pRules = nullptr;  // the rules of the reading, null before the first
    uint64_t m_nGeneration = 0;
    int m_nRow = 0;
    int32_t m_nValue = 0;
};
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
